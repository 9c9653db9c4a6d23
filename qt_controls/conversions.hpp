// Pixel arrays and Qt images, both ways, and the colour tables of the
// colour-mapped displays.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::qt {

// Whether `v` is a Pillow image: only a module that made one has loaded
// Pillow, so none is imported here.
bool isPillowImage(const py::handle& v);

void defineCv2Qimage();
void defineQimage2CV();
void defineGradientColor();

}  // namespace zuvo::qt
