// The frame every control stands on, whatever its toolkit: the design
// geometry scaled by the window's ratios, the constructor's parameter
// group, `resize`, and the linked variable. Only placing a widget differs
// between toolkits (Tk `place`, Qt `setGeometry`); a toolkit passes its
// placer to addCommonResize.
#pragma once

#include "ports.hpp"
#include "pyfunc.hpp"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace zuvo {

struct Geometry {
    py::int_ x0, y0, w, h;
};

// The names under which a geometry's values are refused.
struct GeometryNames {
    const char *x0 = "x0", *y0 = "y0", *w = "w", *h = "h", *rx = "rx", *ry = "ry";
};

// int(x0 * rx), int(y0 * ry), int(w * rx), int(h * ry) of real numbers,
// truncated toward zero as Python truncates, checked before anything is
// made. A value that is no real number is refused with TypeError; a
// product that int() cannot take keeps the error's class (ValueError for
// NaN, OverflowError for an infinity) and names the value that caused it.
// A negative size, or a geometry beyond the screen's 16-bit range, is
// refused with ValueError.
Geometry scaleGeometry(const py::object& x0, const py::object& y0, const py::object& w, const py::object& h,
                       const py::object& rx, const py::object& ry, const GeometryNames& names = {});

// The parameter list of a control's constructor: self, win, x0, y0, w, h,
// the class's own parameters, rx=1, ry=1.
std::vector<Param> frameParams(std::initializer_list<Param> own);

// Those parameters as one group, the first parameter of the constructor's
// body; the class's own parameters follow it as Args:
//
//     [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf) { Geometry g = f.store(); ... }
struct Frame {
    static constexpr std::array<std::string_view, 6> lead{"self", "win", "x0", "y0", "w", "h"};
    static constexpr std::array<std::string_view, 2> trail{"rx", "ry"};
    // `winName`: the name the class gives its window parameter, under
    // which a value that is no window is refused.
    static Frame bind(Args& a, const char* winName = "win");

    py::object self, win, x0, y0, w, h, rx, ry;
    const char* winName = "win";

    // The scaled geometry, stored in self.x0, y0, w, h; or one already
    // scaled (and checked) by the caller.
    Geometry store() const { return store(scaled()); }
    const Geometry& store(const Geometry& g) const;
    // The scaled geometry, not stored.
    Geometry scaled() const { return scaleGeometry(x0, y0, w, h, rx, ry); }
};

// What a toolkit does with every control as it is made, before the
// constructor's body runs: the Tk and Qt modules refuse a `win` that is no
// window of theirs (f.winName names it), so that every control says so in
// the one form, and attach the control to its window's GUI queue
// (common/handoff.hpp).
using FrameHook = void (*)(const Frame& f);
void setFrameHook(FrameHook hook);

// The stored geometry times the given ratios.
Geometry scaledFromStored(const py::object& self, const py::object& rx, const py::object& ry);

// How a toolkit puts a widget at a geometry.
using Placer = void (*)(const py::object& widget, const Geometry& g);

// resize(rx, ry) in the common form: place `ax` at the stored geometry times
// the ratios.
void addCommonResize(Class& c, Placer place);

// A grid of N rows of M cells (attributes N, M, KK and the cell list `ax`)
// 5 pixels apart, as both toolkits' picture grids lay theirs out.
// (span - 5 (n - 1)) // n: the size of a cell.
long long gridCellSize(long long span, long long n);
// Rows N and columns M of a grid in g: whole numbers from 1, and cells at
// least one pixel each (a grid of more cells than pixels would only make
// labels no one can see). Checked only.
std::pair<long long, long long> gridShape(const Geometry& g, const py::handle& N, const py::handle& M);
// The grid's win, N, M and KK stored; returns KK.
long long storeGrid(const py::object& self, const py::object& win, std::pair<long long, long long> shape);
// Places every cell in g and stores the cell size in ww and hh.
void layoutGrid(const py::object& self, const Geometry& g, Placer place);
// The cell `k` names, counted back from the last for a negative k
// (IndexError outside the grid).
std::size_t gridCell(const py::object& self, const py::handle& k);

// A method that returns one attribute of the control, as the getters do.
void addGetter(Class& c, const char* method, py::handle attr);

// Sets the linked variable `name` when it is not an integer (0 means none).
void setLinked(const py::object& self, const py::object& value, py::handle name = "var"_k);

}  // namespace zuvo
