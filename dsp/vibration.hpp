// The vibration model and the system tester that drives it. One definer per
// class, called by the module body last, in this order.
#pragma once

namespace zuvo::dsp {

// vibration.cpp
void defineVibeSystem();
// tester.cpp
void defineZuTester();

}  // namespace zuvo::dsp
