// A vertical colour scale of a matplotlib colour map on a Tk canvas, one
// line per pixel row, the map's start at the bottom.
#include "basic_b.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The registry's own lookup, so an unknown name raises its KeyError; called
// before anything is changed or deleted.
py::object lookUpMap(const py::object& name) { return G("mpl"_k).attr("colormaps"_k)[name]; }

void deleteLines(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    for (py::handle item : self.attr("axx"_k)) ax.attr("delete"_k)(item);
}

}  // namespace

void defineZuColorBar() {
    Class c("ZuColorBar");
    c.def("__init__", {"self", "win", "x0", "y0", "w", "h", "cc", {"rx", 1}, {"ry", 1}}, [](Args& a) {
        auto self = a[0];
        py::object cc = a[6];
        Geometry g = storeGeometry(self, a);
        self.attr("cc"_k) = cc;
        lookUpMap(cc);
        py::object ax = G("tk"_k).attr("Canvas"_k)(a[1], "highlightthickness"_a = 0);
        self.attr("ax"_k) = ax;
        place(ax, g);
        self.attr("axx"_k) = self.attr("drawColorRect"_k)(0, 0, g.w, g.h, cc);
    });
    c.def("rgb", {"self", "r", "g", "b"}, [](Args& a) {
        return py::str(rgbText(toIndex(a[1], "r"), toIndex(a[2], "g"), toIndex(a[3], "b")));
    });
    c.def("getColorMap", {"self", "C", "N"}, [](Args& a) {
        py::object cmap = lookUpMap(a[1]);
        const long long n = toIndex(a[2], "N");
        py::list out;
        if (n <= 0) return out;
        // One call over all sample points k/N gives the same colours as N
        // scalar calls.
        py::object points = G("np"_k).attr("arange"_k)(n) / py::int_(n);
        py::list rows = cmap(points).attr("tolist"_k)();
        for (py::handle row : rows) {
            long long ch[3];
            for (int i = 0; i < 3; ++i) ch[i] = static_cast<long long>(toFloat(row[py::int_(i)]) * 255.0);
            out.append(a[0].attr("rgb"_k)(ch[0], ch[1], ch[2]));
        }
        return out;
    });
    c.def("drawColorRect", {"self", "x0", "y0", "w", "h", "cc"}, [](Args& a) {
        py::object ax = a[0].attr("ax"_k);
        const long long h = toIndex(a[4], "h");
        py::list colours = a[0].attr("getColorMap"_k)(a[5], h);
        py::object x0 = a[1], y0 = a[2], right = a[1] + a[3];
        py::list ids;
        for (long long x = 0; x < h; ++x) {
            py::object y = y0 + py::int_(x);
            ids.append(ax.attr("create_line"_k)(x0, y, right, y, "width"_a = 1, "fill"_a = colours[py::int_(h - x - 1)]));
        }
        return ids;
    });
    // Raw geometry, no design ratios. Everything that can reject the new
    // geometry runs before the old lines go, so a bad call leaves the bar.
    c.def("reDraw", {"self", "x0", "y0", "w", "h"}, [](Args& a) {
        auto self = a[0];
        toIndex(a[4], "h");
        lookUpMap(self.attr("cc"_k));
        self.attr("ax"_k).attr("place"_k)("x"_a = a[1], "y"_a = a[2], "width"_a = a[3], "height"_a = a[4]);
        self.attr("x0"_k) = a[1];
        self.attr("y0"_k) = a[2];
        self.attr("w"_k) = a[3];
        self.attr("h"_k) = a[4];
        deleteLines(self);
        self.attr("axx"_k) = self.attr("drawColorRect"_k)(0, 0, a[3], a[4], self.attr("cc"_k));
    });
    c.def("changeMap", {"self", "cc"}, [](Args& a) {
        auto self = a[0];
        lookUpMap(a[1]);
        self.attr("cc"_k) = a[1];
        deleteLines(self);
        self.attr("axx"_k) = self.attr("drawColorRect"_k)(0, 0, self.attr("w"_k), self.attr("h"_k), a[1]);
    });
    c.finish();
}

}  // namespace zuvo::tk
