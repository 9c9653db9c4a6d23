// Pixel arrays and Pillow images as Qt images, for the picture displays and
// cv2Qimage (conversions.cpp).
#pragma once

#include "pyfunc.hpp"

#include <pybind11/numpy.h>

namespace zuvo::qt {

// Whether `v` is a Pillow image: only a module that made one has loaded
// Pillow, so none is imported here.
bool isPillowImage(const py::handle& v);

// cv2Qimage's image over the pixels of an array (grey, RGB, or a 32-bit
// frame as Qt lays it out) or of a Pillow image; `fourBytes`, when given,
// tells whether it is in the 32-bit format a pixmap may share. A refusal
// names the caller's parameter `param`.
py::object pixelImage(const py::handle& image, bool* fourBytes, const std::string& param = "image");
// The channels of an array pixelImage takes (1, 3 or 4), or its refusal:
// not two or three dimensions of uint8 in one of those layouts, or more
// bytes than a Qt image holds.
py::ssize_t pixelChannels(const py::array& a, const std::string& param = "image");
// What pixelImage refuses in an array, checked alone (on any thread: no Qt
// call); anything else passes.
void checkPixelArray(const py::handle& data, const std::string& param = "image");

}  // namespace zuvo::qt
