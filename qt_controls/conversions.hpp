// Pixel arrays and Qt images, both ways, and the colour tables of the
// colour-mapped displays.
#pragma once

namespace zuvo::qt {

void defineCv2Qimage();
void defineQimage2CV();
void defineGradientColor();

}  // namespace zuvo::qt
