// The picture displays, the option menu, the entry table and the script box
// of the Qt module.
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

void defineZuImage();
void defineZuList();
void defineZuOptionMenu();
void defineZuSubImages();
void defineZuScript();

}  // namespace zuvo::qt
