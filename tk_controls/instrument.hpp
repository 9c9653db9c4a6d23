// The canvas-drawn instruments (knobs, rulers, sliders, gauge) share one
// shape, built here beside the control frame:
//
// - each draws on a canvas of its own, keeping the identifiers of its items
//   in public attributes (single items and lists of items);
// - a value change deletes and recreates only the moving item (pointer,
//   bar, thumb, needle);
// - `resize(rx, ry)` draws every item again at the construction geometry
//   times the ratios, in the stacking order of construction, then the moving
//   item for the stored value;
// - everything an argument can make fail is checked before anything is
//   drawn, deleted or stored, so a refused call leaves the picture and the
//   value as they were.
//
// The items are made through Tcl directly: the same items as tkinter's
// create_* methods, without their option processing on every update.
#pragma once

#include "frame.hpp"
#include "common/kernels/dial.hpp"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zuvo::tk {

class Canvas {
public:
    explicit Canvas(const py::object& ax);
    static Canvas of(const py::object& self) { return Canvas(self.attr("ax"_k)); }

    // A new item: `create kind words...`; returns its identifier.
    template <class... W>
    py::object create(const char* kind, W&&... words) const {
        return itemId(call_(path_, "create", kind, std::forward<W>(words)...));
    }
    // Deletes items given as identifiers or lists of identifiers, in one
    // call; an identifier that names no item is passed over, as Tk does.
    void remove(std::initializer_list<py::handle> items) const;
    void remove(const std::vector<py::object>& items) const;

private:
    py::object itemId(const py::object& result) const;
    py::object tk_, call_;
    py::str path_;
};

// --- checks made before anything changes -----------------------------------

// The value range of an instrument: two finite real numbers with a finite,
// non-zero difference. Every drawing divides by it: equal bounds are the
// ZeroDivisionError the drawing would raise, told before anything is made.
void requireRange(const py::handle& mlow, const py::handle& mhigh);

// Where v lies in the stored range (vmin, vmax): v - vmin and vmax - vmin.
// v must be a finite real number (TypeError, ValueError), the stored range
// valid as above.
using kernels::Span;
Span spanOf(const py::object& self, const py::handle& v, const char* name = "v");
// The same for a range not stored yet (a constructor's mlow, mhigh, val).
Span spanOf(const py::handle& vmin, const py::handle& vmax, const py::handle& v, const char* name = "val");

// scale (v - vmin) / (vmax - vmin): the angle of a pointer on its circle,
// which has a place for every finite v. v must be a finite real number, the
// range real, finite and not empty (ZeroDivisionError).
double dialShareOf(const py::handle& vmin, const py::handle& vmax, const py::handle& v, double scale, const char* name);

// Coordinates computed for v must be finite: a value so far outside the
// range that its drawing leaves the plane is refused.
void requireDrawable(std::initializer_list<double> coords, const py::handle& v, const char* name = "v");

// txt split at ",", as stored; IndexError (the drawing's own error) before
// anything is drawn when it holds fewer than `least` items.
py::list labelItems(const py::handle& txt, std::size_t least, const char* name = "txt");

// Colours that Tk knows (a name or "#rrggbb"), as Tk itself reads them.
void requireTkColour(const py::object& win, const py::handle& v, const char* name);
// Its first step, which needs no Tk: a str.
void requireColourText(const py::handle& v, const char* name);
void requireTkColours(const py::object& win, std::initializer_list<std::pair<py::handle, const char*>> colours);

// --- making and drawing ----------------------------------------------------

// The square the knobs and the gauge draw in: the smaller side wins.
Geometry squared(Geometry g);

// x0, y0, w0, h0, w, h: the placed geometry, kept as the base of every
// resize and as the current size.
void storePlacement(const py::object& self, const Geometry& g);

// The instrument's canvas in win, stored in self.ax and placed at g: the
// background `bg`, no focus ring, and the hand cursor where asked.
py::object makeCanvas(const py::object& self, const py::object& win, const py::object& bg, const Geometry& g,
                      bool handCursor = true);

// The label font: ("times new roman", fsize) or with "bold".
py::tuple labelFont(const py::object& fsize, bool bold);

// Binds the left button's press and release and the motion on the canvas to
// the methods mouseDown, mouseUp and mouseMove, in this order.
void bindDrag(const py::object& self);

// The release of a drag: st = 0, the linked variable, then the consumers of
// callBack with v, read again for each.
void endDrag(const py::object& self);

// resize(rx, ry) of an instrument.
struct Redraw {
    // Where the construction geometry is kept: the knobs keep their current
    // position in x0, y0 and the base in x00, y00; the others keep the base
    // in x0, y0.
    bool positionBaseApart;
    // The knobs and the gauge stay square: the smaller side wins.
    bool square;
    // The attributes that hold the items under the moving one, in stacking
    // order (single items or lists; attributes not set are passed over).
    std::vector<const char*> face;
    // Draws those items for the stored w, h and colours, storing their ids.
    void (*drawFace)(const py::object& self, const Canvas& cv);
    // Computes and checks the moving item for the stored v at the stored
    // size, and returns what draws it: resize runs it at the new size before
    // anything is deleted, so a value that cannot be drawn there leaves the
    // instrument as it was.
    std::function<std::function<void()>(const py::object& self)> prepareMoving;
};
void addRedraw(Class& c, Redraw how);

}  // namespace zuvo::tk
