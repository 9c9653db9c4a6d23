// Picture displays: one picture in a label, and a grid of pictures in
// labels. Every payload becomes a pixmap before anything changes, so a
// refused one leaves the display showing, and holding, what it had.
#include "controls.hpp"
#include "common/pictures.hpp"
#include "conversions.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

constexpr const char* kLabelStyle = "background-color : #xx; color: #ffffff;";

// The pixmap of a pixel array or a Pillow image, through cv2Qimage. It must
// hold its own pixels: Qt converts grey and 24-bit images into a pixmap of
// the screen's format, but a 32-bit frame is that format already and would
// be shared, and the array's memory is not the image's to keep.
py::object arrayPixmap(const py::handle& data) {
    bool fourBytes = false;
    py::object image = pixelImage(data, &fourBytes, "data");
    if (fourBytes) image = image.attr("copy"_k)();
    return G("QPixmap"_k).attr("fromImage"_k)(image);
}

// Whether an Image payload is of a kind that shows (imagePixmap makes a
// pixmap of it or refuses it). Exact types only: a subclass may answer
// differently from what Qt and cv2Qimage read.
bool showsImage(const py::handle& data) {
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(data.ptr()));
    return type.is(G("QImage"_k)) || type.is(G("QPixmap"_k)) || type.is(G("np"_k).attr("ndarray"_k)) ||
           isPillowImage(data);
}

// The pixmap of an Image payload, or None for a payload of another kind
// (the input then shows nothing new and raises nothing).
py::object imagePixmap(const py::handle& data) {
    if (!showsImage(data)) return py::none();
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(data.ptr()));
    if (type.is(G("QImage"_k))) return G("QPixmap"_k).attr("fromImage"_k)(data);
    if (type.is(G("QPixmap"_k))) return py::reinterpret_borrow<py::object>(data);
    return arrayPixmap(data);
}

// A Pillow picture becomes grey or RGB pixels (pixelImage): one that
// cannot be read whole, or of a mode Pillow cannot convert so, is refused
// before anything is shown.
void requireQtPixels(const py::handle& data, const char* name) {
    if (!isPillowImage(data)) return;
    pictures::requireLoaded(data, name);
    const std::string m = py::str(data.attr("mode"_k));
    if (m == "L" || m == "RGB") return;
    // Pillow is loaded: it made the picture.
    pictures::requireConvertible(data, name, "Qt", py::module_::import("PIL.Image"),
                                 [](const py::object& pixel) { pixel.attr("convert"_k)("RGB"); });
}

// What the ports refuse in their data alone, checked on the calling thread:
// an array imagePixmap or arrayPixmap would take that is no picture, and a
// picture Qt cannot be given.
void checkImage(const py::handle& data, const char* name) {
    if (py::type::handle_of(data).is(G("np"_k).attr("ndarray"_k))) checkPixelArray(data, name);
    requireQtPixels(data, name);
}

// The array ports take pixels only: an array (a subclass too) or a Pillow
// image. Anything else is refused here, also in a worker, rather than
// where the conversion looks up the array's buffer on the GUI thread; an
// object that lacks the lookups' attributes is refused as the AttributeError
// they raised as well.
void checkArrayData(const py::handle& data, const char* name) {
    if (py::isinstance<py::array>(data)) return checkPixelArray(data, name);
    if (isPillowImage(data)) return requireQtPixels(data, name);
    const bool arrayLike =
        py::hasattr(data, "data"_k) && py::hasattr(data, "shape"_k) && py::hasattr(data, "strides"_k);
    refuseAs(arrayLike ? PyExc_TypeError : bothErrors(PyExc_AttributeError, PyExc_TypeError), name,
             "must be a numpy array of uint8 of shape (height, width), (height, width, 3) or (height, width, 4), "
             "or a Pillow image",
             data);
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
        const Geometry g = f.store();
        f.self.attr("bg"_k) = cb;
        py::object ax = G("QLabel"_k)(f.win);
        f.self.attr("ax"_k) = ax;
        place(ax, g);
        ax.attr("setStyleSheet"_k)(styleText(f.self, kLabelStyle, {{"#xx", "bg"}}));
    });
    // A path that names no picture shows none, as Qt reads it.
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireText(v, "v");
        showPixmap(self.attr("ax"_k), G("QPixmap"_k)(v));
    });
    c.def("setValueImage", {"self", "data"}, [](Self self, Arg<"data"> data) {
        checkImage(data, "data");
        py::object pixmap = imagePixmap(data);
        if (!pixmap.is_none()) showPixmap(self.attr("ax"_k), pixmap);
    });
    const auto showArray = [](Self self, Arg<"data"> data) {
        checkArrayData(data, "data");
        showPixmap(self.attr("ax"_k), arrayPixmap(data));
    };
    c.def("setValueImgArray", {"self", "data"}, showArray);
    // The name the designer's port menus give the array input.
    c.def("setValueImArray", {"self", "data"}, showArray);
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest, &checkValue<requireText>},
                     {"setValueImage", Pending::Newest, &checkValue<checkImage, "data">},
                     {"setValueImgArray", Pending::Newest, &checkValue<checkArrayData, "data">},
                     {"setValueImArray", Pending::Newest, &checkValue<checkArrayData, "data">}});
}

// --- the grid of pictures --------------------------------------------------------

namespace {

void layoutCells(const py::object& self, const Geometry& g) { layoutGrid(self, g, place); }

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
              const Geometry g = f.scaled();
              const auto shape = gridShape(g, N, M);
              f.store(g);
              self.attr("bg"_k) = cb;
              const long long KK = storeGrid(self, f.win, shape);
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
        const std::size_t cell = gridCell(self, k);
        checkImage(data, "data");
        putInCell(self, cell, data, imagePixmap(data));
    });
    static const char* const numbered[4] = {"setValueImage", "setValueImage1", "setValueImage2", "setValueImage3"};
    for (int n = 0; n < 4; ++n)
        c.def(numbered[n], {"self", "data"}, [n](Self self, Arg<"data"> data) {
            const std::size_t cell = gridCell(self, py::int_(n));
            checkImage(data, "data");
            putInCell(self, cell, data, imagePixmap(data));
        });
    c.def("setValueImgArrayK", {"self", "k", "data"}, [](Self self, Arg<"k"> k, Arg<"data"> data) {
        const std::size_t cell = gridCell(self, k);
        checkArrayData(data, "data");
        putInCell(self, cell, data, arrayPixmap(data));
    });
    c.def("getValueImageK", {"self", "k"},
          [](Self self, Arg<"k"> k) -> py::object { return py::list(self.attr("pilImage"_k))[gridCell(self, k)]; });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { layoutCells(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    pictures::gridInputPorts<checkImage, checkArrayData, showsImage>(cls);
}

}  // namespace zuvo::qt
