// Picture displays: one picture in a label, and a grid of pictures in
// labels. Every payload becomes a pixmap before anything changes, so a
// refused one leaves the display showing, and holding, what it had.
#include "controls_g.hpp"
#include "conversions.hpp"

namespace zuvo::qt {

namespace {

constexpr const char* kLabelStyle = "background-color : #xx; color: #ffffff;";

// The pixmap of a pixel array or a Pillow image, through cv2Qimage. It must
// hold its own pixels: Qt converts grey and 24-bit images into a pixmap of
// the screen's format, but a 32-bit frame is that format already and would
// be shared, and the array's memory is not the image's to keep.
py::object arrayPixmap(const py::handle& data) {
    bool fourBytes = false;
    py::object image = pixelImage(data, &fourBytes);
    if (fourBytes) image = image.attr("copy"_k)();
    return G("QPixmap"_k).attr("fromImage"_k)(image);
}

// The pixmap of an Image payload, or None for a payload of another kind
// (the input then shows nothing new and raises nothing). Exact types only:
// a subclass may answer differently from what Qt and cv2Qimage read.
py::object imagePixmap(const py::handle& data) {
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(data.ptr()));
    if (type.is(G("QImage"_k))) return G("QPixmap"_k).attr("fromImage"_k)(data);
    if (type.is(G("QPixmap"_k))) return py::reinterpret_borrow<py::object>(data);
    if (type.is(G("np"_k).attr("ndarray"_k)) || isPillowImage(data)) return arrayPixmap(data);
    return py::none();
}

// Shown stretched over the whole label.
void showPixmap(const py::object& label, const py::object& pixmap) {
    label.attr("setPixmap"_k)(pixmap);
    label.attr("setScaledContents"_k)(true);
}

}  // namespace

// --- one picture ---------------------------------------------------------------

void defineZuImage() {
    Class c("ZuImage");
    c.def("__init__", frameParams({{"cb", "#dddddd"}}), [](Frame f, Arg<"cb"> cb) {
        requireParent(f.win, "win");
        const Geometry g = f.store();
        f.self.attr("bg"_k) = cb;
        py::object ax = G("QLabel"_k)(f.win);
        f.self.attr("ax"_k) = ax;
        place(ax, g);
        ax.attr("setStyleSheet"_k)(styleText(f.self, kLabelStyle, {{"#xx", "bg"}}));
    });
    // A path that names no picture shows none, as Qt reads it.
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (!PyUnicode_Check(v.ptr())) refuseType("v", "must be a text", v);
        showPixmap(self.attr("ax"_k), G("QPixmap"_k)(v));
    });
    c.def("setValueImage", {"self", "data"}, [](Self self, Arg<"data"> data) {
        py::object pixmap = imagePixmap(data);
        if (!pixmap.is_none()) showPixmap(self.attr("ax"_k), pixmap);
    });
    c.def("setValueImgArray", {"self", "data"},
          [](Self self, Arg<"data"> data) { showPixmap(self.attr("ax"_k), arrayPixmap(data)); });
    // The name the designer's port menus give the array input.
    c.def("setValueImArray", {"self", "data"},
          [](Self self, Arg<"data"> data) { self.attr("setValueImgArray"_k)(data); });
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest},
                     {"setValueImage", Pending::Newest},
                     {"setValueImgArray", Pending::Newest},
                     {"setValueImArray", Pending::Newest}});
}

// --- the grid of pictures --------------------------------------------------------

namespace {

// (span - 5 (n - 1)) // n: the cell size with 5-pixel gaps between cells.
long long cellSize(long long span, long long n) {
    const long long rest = span - 5 * (n - 1);
    return rest >= 0 ? rest / n : -((-rest + n - 1) / n);
}

void layoutCells(const py::object& self, const Geometry& g) {
    const long long N = toInt(self.attr("N"_k)), M = toInt(self.attr("M"_k));
    const long long ww = std::max(0LL, cellSize(toInt(g.w), M)), hh = std::max(0LL, cellSize(toInt(g.h), N));
    self.attr("ww"_k) = py::int_(ww);
    self.attr("hh"_k) = py::int_(hh);
    py::list ax = self.attr("ax"_k);
    const long long x0 = toInt(g.x0), y0 = toInt(g.y0);
    long long k = 0;
    for (long long i = 0; i < N; ++i)
        for (long long j = 0; j < M; ++j, ++k)
            place(ax[k], {py::int_(x0 + j * (ww + 5)), py::int_(y0 + i * (hh + 5)), py::int_(ww), py::int_(hh)});
}

// The cell `k` names, counted back from the last for a negative k.
std::size_t cellIndex(const py::object& self, const py::handle& k) {
    const long long KK = toInt(self.attr("KK"_k));
    const long long i = integer(k, "k");
    if (i < -KK || i >= KK)
        refuse(PyExc_IndexError, "k must be a cell from " + std::to_string(-KK) + " to " + std::to_string(KK - 1) +
                                     ", got " + shortRepr(k));
    return static_cast<std::size_t>(i < 0 ? i + KK : i);
}

// Recorded whatever it is; shown when it made a pixmap.
void putInCell(const py::object& self, std::size_t k, const py::handle& data, const py::object& pixmap) {
    py::list(self.attr("pilImage"_k))[k] = data;
    if (!pixmap.is_none()) showPixmap(py::list(self.attr("ax"_k))[k], pixmap);
}

}  // namespace

void defineZuSubImages() {
    Class c("ZuSubImages");
    c.def("__init__", frameParams({{"cb", "#dddddd"}, {"N", 2}, {"M", 3}}),
          [](Frame f, Arg<"cb"> cb, Arg<"N"> N, Arg<"M"> M) {
              const py::object& self = f.self;
              requireParent(f.win, "win");
              const long long rows = integer(N, "N", 1), columns = integer(M, "M", 1);
              const Geometry g = f.scaled();
              // Every cell keeps at least one pixel: a grid of more cells than
              // pixels would only make labels no one can see.
              if (cellSize(toInt(g.w), columns) < 1) refuseValue("M", "must leave cells at least 1 pixel wide", M);
              if (cellSize(toInt(g.h), rows) < 1) refuseValue("N", "must leave cells at least 1 pixel high", N);
              f.store(g);
              self.attr("bg"_k) = cb;
              self.attr("win"_k) = f.win;
              self.attr("N"_k) = py::int_(rows);
              self.attr("M"_k) = py::int_(columns);
              const long long KK = rows * columns;
              self.attr("KK"_k) = py::int_(KK);
              py::list ax, pics;
              for (long long k = 0; k < KK; ++k) {
                  ax.append(G("QLabel"_k)(f.win));
                  pics.append(py::none());
              }
              self.attr("ax"_k) = ax;
              self.attr("pilImage"_k) = pics;
              layoutCells(self, g);
              const py::str style = styleText(self, kLabelStyle, {{"#xx", "bg"}});
              for (long long k = 0; k < KK; ++k) {
                  py::object label = ax[k];
                  label.attr("setText"_k)(py::str(py::int_(k)));
                  label.attr("setStyleSheet"_k)(style);
              }
          });
    c.def("setValueImageK", {"self", "k", "data"}, [](Self self, Arg<"k"> k, Arg<"data"> data) {
        const std::size_t cell = cellIndex(self, k);
        putInCell(self, cell, data, imagePixmap(data));
    });
    static const char* const numbered[4] = {"setValueImage", "setValueImage1", "setValueImage2", "setValueImage3"};
    for (int n = 0; n < 4; ++n)
        c.def(numbered[n], {"self", "data"}, [n](Self self, Arg<"data"> data) {
            const std::size_t cell = cellIndex(self, py::int_(n));
            putInCell(self, cell, data, imagePixmap(data));
        });
    c.def("setValueImgArrayK", {"self", "k", "data"}, [](Self self, Arg<"k"> k, Arg<"data"> data) {
        const std::size_t cell = cellIndex(self, k);
        putInCell(self, cell, data, arrayPixmap(data));
    });
    c.def("getValueImageK", {"self", "k"},
          [](Self self, Arg<"k"> k) -> py::object { return py::list(self.attr("pilImage"_k))[cellIndex(self, k)]; });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { layoutCells(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueImage", Pending::Newest},
                     {"setValueImage1", Pending::Newest},
                     {"setValueImage2", Pending::Newest},
                     {"setValueImage3", Pending::Newest},
                     {"setValueImageK", Pending::Every},
                     {"setValueImgArrayK", Pending::Every}});
}

}  // namespace zuvo::qt
