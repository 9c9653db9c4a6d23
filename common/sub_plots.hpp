// The sub-plot grids: one curve per axes of a figure, replaced by the next
// curve of that axes alone. The steps work on the display's matplotlib
// objects (`fig`, `axes`, and `chart`, whose draw() renders whatever toolkit
// it belongs to), so the Tk and Qt grids carry the same operations and each
// toolkit adds only where its canvas goes.
#pragma once

#include "control_frame.hpp"
#include "pyfunc.hpp"

namespace zuvo::subplots {

// The grid of a fixed-size display: N rows by M columns (whole numbers); a
// grid of more than eight axes becomes two axes one above the other, and one
// of none (N * M of 0 or below) has no axes.
struct Shape {
    long long rows, cols, count;
};
Shape fixedGrid(const py::object& N, const py::object& M);

// A new list of eight zeros: the default style of a fixed grid's class.
py::list zeroStyle();
// The fixed grid's constructor parameters: the frame's around cb1, cb2,
// cf1, cf2, cf3, N, M and style, whose default is `defaultStyle`.
std::vector<Param> fixedGridParams(const py::list& defaultStyle);
// The style list a display keeps: its own, or a copy of the default, so
// that changing one display's style changes no other.
py::object styleToKeep(const py::object& style, const py::list& defaultStyle);

// Every colour is checked before anything is made; cf3 is also the format
// of every curve, which matplotlib would otherwise refuse only when drawing.
void checkColours(const py::object& cb1, const py::object& cb2, const py::object& cf1, const py::object& cf2,
                  const py::object& cf3);

// The grid's state before any axes exists: the colours as given, the style
// list (when the grid has one: not null) and the five per-axes lists t1,
// t2, x1, x2 and curve, 16 zeros each.
void storeState(const py::object& self, const py::object& cb1, const py::object& cb2, const py::object& cf1,
                const py::object& cf2, const py::object& cf3, const py::handle& style);

// One axes of the grid: tick labels in cf1, dash-dot grid lines in cf2.
void styleAxes(const py::object& ax, const py::object& cf1, const py::object& cf2);

// The axes of `shape` added to `fig` row by row, faced in cb2 and styled.
py::list addAxes(const py::object& fig, const Shape& shape, const py::object& cb2, const py::object& cf1,
                 const py::object& cf2);

// The per-axes operations, in the grid's documented order: setXlim and
// setYlim, then (with `styled`) the ports setValue2D1 to setValue2D4 and
// setValue2DX, which draw in the kind the list `style` names per axes, then
// plot, stem, semilogx, semilogy, loglog and draw.
//
// A sub-plot number is checked against the axes that can take a curve
// (1 to the count, at most 16) before anything is stored, drawn or removed.
// The new curve is drawn before the old one is removed, so a curve that
// matplotlib refuses leaves the axes and `curve` as they were; an automatic
// axis then ranges over the curve shown, not over the removed ones.
void addOperations(Class& c, bool styled);
// The input ports of a finished class of four axes: each setValue2Dn
// replaces its axes' curve; every call of setValue2DX is kept. A number
// beyond the axes is refused also in a worker: the grid's axes are made
// with it, and the check counts them as the body does.
void inputPortsOf(const py::object& cls);

}  // namespace zuvo::subplots
