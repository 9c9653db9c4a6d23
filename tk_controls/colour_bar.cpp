// A vertical colour scale of a matplotlib colour map on a Tk canvas, one
// line per pixel row, the map's start at the bottom.
#include "controls.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The registry's own lookup, called before anything is changed or deleted.
// An unknown name is the registry's KeyError and the vocabulary's
// ValueError at once, named in the one form.
py::object lookUpMap(const py::object& name, const char* param) {
    const char* must = "must be the name of a matplotlib colour map such as 'viridis'";
    if (!PyUnicode_Check(name.ptr())) refuseType(param, must, name);
    py::object registry = G("mpl"_k).attr("colormaps"_k);
    if (!truthy(py::module_::import("operator").attr("contains")(registry, name)))
        refuseAs(bothErrors(PyExc_KeyError, PyExc_ValueError), param, must, name);
    return registry[name];
}

// The lines of the map `cc` over w by h, drawn while the old lines stay,
// so that a drawing that fails leaves the bar as it was.
py::object drawLines(const py::object& self, const py::object& w, const py::object& h, const py::object& cc) {
    return self.attr("drawColorRect"_k)(0, 0, w, h, cc);
}

void replaceLines(const py::object& self, const py::object& fresh) {
    py::object ax = self.attr("ax"_k);
    for (py::handle item : self.attr("axx"_k)) ax.attr("delete"_k)(item);
    self.attr("axx"_k) = fresh;
}

// Raw geometry may be any screen distance Tk reads ("2c" too). Tk's own
// reading in pixels must lie in the screen's range, as a scaled geometry
// must: X ends the process for a window beyond it.
void checkRawGeometry(const py::object& widget, const py::object& x0, const py::object& y0, const py::object& w,
                      const py::object& h) {
    py::object fpixels = widget.attr("winfo_fpixels"_k);
    auto pixels = [&](const py::object& v, const char* name) {
        double d = 0;
        try {
            d = std::round(toFloat(fpixels(tkText(v))));
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            refuseValue(name, "must be a screen distance Tk reads, such as 20 or \"2c\"", v);
        }
        // Far outside either way: shown as the nearest bound of a C long long.
        const double held = std::isfinite(d) ? std::clamp(d, -9.2e18, 9.2e18) : (d < 0 ? -9.2e18 : 9.2e18);
        return py::int_(static_cast<long long>(held));
    };
    const py::int_ one(1);
    scaleGeometry(pixels(x0, "x0"), pixels(y0, "y0"), pixels(w, "w"), pixels(h, "h"), one, one);
}

}  // namespace

void defineZuColorBar() {
    Class c("ZuColorBar");
    c.def("__init__", frameParams({"cc"}), [](Frame f, Arg<"cc"> cc) {
        const py::object& self = f.self;
        lookUpMap(cc, "cc");
        Geometry g = f.store();
        self.attr("cc"_k) = cc;
        py::object ax = G("tk"_k).attr("Canvas"_k)(f.win, "highlightthickness"_a = 0);
        self.attr("ax"_k) = ax;
        place(ax, g);
        self.attr("axx"_k) = self.attr("drawColorRect"_k)(0, 0, g.w, g.h, cc);
    });
    c.def("rgb", {"self", "r", "g", "b"}, [](Self, Arg<"r"> r, Arg<"g"> g, Arg<"b"> b) {
        return py::str(rgbText(integer(r, "r"), integer(g, "g"), integer(b, "b")));
    });
    c.def("getColorMap", {"self", "C", "N"}, [](Self self, Arg<"C"> C, Arg<"N"> N) {
        py::object cmap = lookUpMap(C, "C");
        const long long n = screenLines(N, "N");
        py::list out;
        if (n <= 0) return out;
        // One call over all sample points k/N gives the same colours as N
        // scalar calls.
        py::object points = G("np"_k).attr("arange"_k)(n) / py::int_(n);
        py::list rows = cmap(points).attr("tolist"_k)();
        for (py::handle row : rows) {
            long long ch[3];
            for (int i = 0; i < 3; ++i) ch[i] = static_cast<long long>(toFloat(row[py::int_(i)]) * 255.0);
            out.append(self.attr("rgb"_k)(ch[0], ch[1], ch[2]));
        }
        return out;
    });
    c.def("drawColorRect", {"self", "x0", "y0", "w", "h", "cc"},
          [](Self self, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h, Arg<"cc"> cc) {
              py::object ax = self.attr("ax"_k);
              // The lines' ends are sums of these, as Python adds them.
              for (auto [v, name] : {std::pair<const py::object&, const char*>{x0, "x0"}, {y0, "y0"}, {w, "w"}})
                  requireNumber(v, name);
              const long long rows = screenLines(h, "h");
              // getColorMap would refuse the map in its own name.
              lookUpMap(cc, "cc");
              py::list colours = self.attr("getColorMap"_k)(cc, rows);
              py::object right = x0 + w;
              py::list ids;
              for (long long x = 0; x < rows; ++x) {
                  py::object y = y0 + py::int_(x);
                  ids.append(ax.attr("create_line"_k)(x0, y, right, y, "width"_a = 1,
                                                      "fill"_a = colours[py::int_(rows - x - 1)]));
              }
              return ids;
          });
    // Raw geometry, no design ratios. Everything that can reject the new
    // geometry, the new lines' drawing too, runs before anything changes,
    // so a bad call leaves the bar.
    c.def("reDraw", {"self", "x0", "y0", "w", "h"}, [](Self self, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h) {
        screenLines(h, "h");
        lookUpMap(self.attr("cc"_k), "cc");
        py::object ax = self.attr("ax"_k);
        checkRawGeometry(ax, x0, y0, w, h);
        // The lines run from 0 to w: a width in other units ("2c") places
        // the canvas but cannot end a line.
        requireNumber(w, "w");
        py::object fresh = drawLines(self, w, h, self.attr("cc"_k));
        ax.attr("place"_k)("x"_a = x0, "y"_a = y0, "width"_a = w, "height"_a = h);
        self.attr("x0"_k) = x0;
        self.attr("y0"_k) = y0;
        self.attr("w"_k) = w;
        self.attr("h"_k) = h;
        replaceLines(self, fresh);
    });
    c.def("changeMap", {"self", "cc"}, [](Self self, Arg<"cc"> cc) {
        lookUpMap(cc, "cc");
        py::object fresh = drawLines(self, self.attr("w"_k), self.attr("h"_k), cc);
        self.attr("cc"_k) = cc;
        replaceLines(self, fresh);
    });
    c.finish();
}

}  // namespace zuvo::tk
