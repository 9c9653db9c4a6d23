// Number and command controls: scales, push and image buttons, button
// groups, the entry, the label and the progress bar.
#pragma once

#include "frame.hpp"

namespace zuvo::tk {

void defineZuHScale();
void defineZuVScale();
void defineZuButton();
void defineZuIcon();
void defineZuHButtonGroup();
void defineZuVButtonGroup();
void defineZuEntry();
void defineZuLabel();
void defineZuProgress();

}  // namespace zuvo::tk
