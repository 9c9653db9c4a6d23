// Pixel arrays and Pillow images as Qt images, for the picture displays and
// cv2Qimage (conversions.cpp).
#pragma once

#include "pyfunc.hpp"

namespace zuvo::qt {

// Whether `v` is a Pillow image: only a module that made one has loaded
// Pillow, so none is imported here.
bool isPillowImage(const py::handle& v);

// cv2Qimage's image over the pixels of an array (grey, RGB, or a 32-bit
// frame as Qt lays it out) or of a Pillow image; `fourBytes`, when given,
// tells whether it is in the 32-bit format a pixmap may share.
py::object pixelImage(const py::handle& image, bool* fourBytes);

}  // namespace zuvo::qt
