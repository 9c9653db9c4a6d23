// Pixel arrays and Qt images, both ways, and the colour tables of the
// colour-mapped displays.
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

void defineCv2Qimage();
void defineQimage2CV();
void defineGradientColor();

}  // namespace zuvo::qt
