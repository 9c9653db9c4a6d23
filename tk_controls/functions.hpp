// The Tk control module's own functions, one definer per family, called by
// the module body in the module's documented order.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::tk {

void defineGradientFunctions();  // getGradientColor, drawGradientRect, drawGradientRoundRect, drawGradientoval
void defineFig2Image();
void defineFloatCut();
void defineTextWindow();
void defineInsertButton();

}  // namespace zuvo::tk
