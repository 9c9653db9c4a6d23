// The vibration model and the system tester that drives it. One definer per
// class, called by the module body last, in this order.
#pragma once

#include <pybind11/pybind11.h>

#include <array>

namespace zuvo::dsp {

// M, C and K as the model keeps them (float64 square matrices of one size,
// M non-singular), refused in the name of the function called: the tester
// checks a system before it hands it to the model.
std::array<pybind11::object, 3> systemMatrices(const pybind11::handle& M, const pybind11::handle& C,
                                               const pybind11::handle& K);

// vibration.cpp
void defineVibeSystem();
// tester.cpp
void defineZuTester();

}  // namespace zuvo::dsp
