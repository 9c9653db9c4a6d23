// The progress bar, the painted switch and the button groups of the Qt
// control module.
#pragma once

#include "arguments.hpp"

namespace zuvo::qt {

void defineZuSwitch();
void defineZuProgress();
void defineZuVButtonGroup();
void defineZuHButtonGroup();

}  // namespace zuvo::qt
