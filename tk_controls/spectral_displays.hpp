// The waterfall and colour-mesh displays (spectral_displays.cpp); their
// toolkit-free steps are in common/spectral_displays.hpp.
#pragma once

namespace zuvo::tk {

void defineZuwaterFall();
void defineZuColormesh();

}  // namespace zuvo::tk
