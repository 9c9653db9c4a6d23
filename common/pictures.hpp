// Pictures as the picture displays of both toolkits take them, free of any
// toolkit: what a display is given becomes a Pillow image (or is refused)
// and is scaled before anything is stored, so a picture that cannot be
// read, decoded or scaled leaves the display, its held picture and its
// later resizes as they were. Pillow is the module global `Image`
// (PIL.Image) and numpy the global `np` of the calling module.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::pictures {

// A Pillow image from `data`: an array of exactly numpy's ndarray type goes
// through Image.fromarray (Pillow picks the mode; channels are not
// reordered), a Pillow image is taken as it is; anything else is refused
// (TypeError).
py::object picture(const py::handle& data, const char* name);
// What picture refuses by its type, checked alone.
void requirePicture(const py::handle& data, const char* name);

// Image.fromarray(data) of anything that offers the array interface; other
// objects are refused (TypeError).
py::object fromArray(const py::handle& data, const char* name);
// What fromArray refuses by its type, checked alone.
void requirePixelArray(const py::handle& data, const char* name);

// The picture file at `path`, opened and decoded: a file that is missing,
// no picture or broken raises here, not at the first scaling.
py::object openFile(const py::handle& path);

// pic scaled to w x h (Lanczos, or Pillow's default filter), or None when
// the display has no area to show it in.
py::object scaled(const py::object& pic, const py::int_& w, const py::int_& h, bool lanczos);

}  // namespace zuvo::pictures
