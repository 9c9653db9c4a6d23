// Pixel arrays and Qt images, both ways, and the colour tables of the
// colour-mapped displays.
#include "controls.hpp"
#include "conversions.hpp"
#include "shared.hpp"

#include "kernels/ramp.hpp"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zuvo::qt {

namespace {

std::string shapeText(const py::array& a) { return py::str(a.attr("shape"_k)); }

}  // namespace

bool isPillowImage(const py::handle& v) {
    py::object pil = G("sys"_k).attr("modules"_k).attr("get"_k)("PIL.Image");
    return !pil.is_none() && py::isinstance(v, pil.attr("Image"_k));
}

namespace {

// A Pillow image as an array of its pixels: grey stays one byte a pixel,
// every other mode becomes RGB.
py::object pillowPixels(const py::handle& image) {
    if (!isPillowImage(image)) return py::none();
    py::object pic = py::reinterpret_borrow<py::object>(image);
    const std::string mode = py::str(pic.attr("mode"_k));
    if (mode != "L" && mode != "RGB") pic = pic.attr("convert"_k)("RGB");
    return G("np"_k).attr("asarray"_k)(pic);
}

}  // namespace

py::ssize_t pixelChannels(const py::array& a, const std::string& param) {
    // Refused as the IndexError that reading the width from the shape
    // raises, and as the ValueError of a wrong value.
    if (a.ndim() < 2)
        refuse(indexValueError(), param +
                                      " must be an array of shape (height, width), (height, width, 3) or "
                                      "(height, width, 4), got an array of shape " +
                                      shapeText(a));
    if (a.dtype().kind() != 'u' || a.itemsize() != 1)
        refuse(PyExc_TypeError,
               param + " must be an array of uint8, got an array of " + py::str(a.dtype()).cast<std::string>());
    const py::ssize_t channels = a.ndim() == 2 ? 1 : a.ndim() == 3 ? a.shape(2) : 0;
    if (channels != 1 && channels != 3 && channels != 4)
        refuse(PyExc_ValueError, param +
                                     " must be an array of shape (height, width), (height, width, 3) or "
                                     "(height, width, 4), got an array of shape " +
                                     shapeText(a));
    const py::ssize_t h = a.shape(0), w = a.shape(1);
    if (w > 0 && h > INT_MAX / (channels * w))
        refuse(PyExc_ValueError, param + " must hold at most " + std::to_string(INT_MAX) +
                                     " bytes, the most a Qt image holds, got an array of shape " + shapeText(a));
    return channels;
}

void checkPixelArray(const py::handle& data, const std::string& param) {
    if (py::isinstance<py::array>(data)) pixelChannels(py::reinterpret_borrow<py::array>(data), param);
}

py::object pixelImage(const py::handle& given, bool* fourBytes, const std::string& param) {
    py::object pixels = py::isinstance<py::array>(given) ? py::object() : pillowPixels(given);
    const py::object image = !pixels || pixels.is_none() ? py::reinterpret_borrow<py::object>(given) : pixels;
    // Qt reads height rows of bytesPerLine bytes from the buffer's start
    // whatever the array holds, so anything else is refused or packed
    // first: Qt must never read past the array.
    if (!py::isinstance<py::array>(image)) {
        // What a caller without an array meets first, as the plain lookups
        // of the array's buffer, width, height and row length report it.
        const py::object buffer = image.attr("data"_k);
        py::object shape = image.attr("shape"_k);
        const py::object width = shape[py::int_(1)];
        const py::object height = shape[py::int_(0)];
        const py::object rowBytes = image.attr("strides"_k)[py::int_(0)];
        refuseType(param.c_str(),
                   "must be a numpy array of shape (height, width), (height, width, 3) or "
                   "(height, width, 4) and type uint8",
                   image);
    }
    py::array a = py::reinterpret_borrow<py::array>(image);
    const py::ssize_t channels = pixelChannels(a, param);
    const py::ssize_t h = a.shape(0), w = a.shape(1);
    // A view (a crop, a channel flip, a broadcast) is packed into a new
    // array: the image then shows the array as it was at this call.
    if (!(a.flags() & py::array::c_style))
        a = py::reinterpret_borrow<py::array>(G("np"_k).attr("ascontiguousarray"_k)(a));
    // Four bytes a pixel are a Qt 32-bit frame as the recorder and the
    // player copy it out (qimage2CV): the bytes in Qt's own order, the
    // fourth unused.
    py::object qimage = G("QImage"_k);
    py::handle format = channels == 1 ? "Format_Grayscale8"_k : channels == 3 ? "Format_RGB888"_k : "Format_RGB32"_k;
    if (fourBytes) *fourBytes = channels == 4;
    // Qt keeps a reference to the buffer it is given, so the pixels live
    // as long as the image; over a read-only array the image is read-only
    // too (painting on it copies first).
    return qimage(a.attr("data"_k), w, h, channels * w, qimage.attr(format));
}

void defineCv2Qimage() {
    def("cv2Qimage", {"image"}, [](Arg<"image"> image) {
        // The function checks nothing of its own there: an array of fewer
        // than two dimensions fails as the plain lookup of its width does.
        if (py::isinstance<py::array>(image) && py::reinterpret_borrow<py::array>(image).ndim() < 2)
            py::object(py::tuple(image.attr("shape"_k))[1]);
        return pixelImage(image, nullptr);
    });
}

void defineQimage2CV() {
    def("qimage2CV", {"qimage"}, [](Arg<"qimage"> qimage) {
        // What an object that is no image meets first, as the plain lookup
        // of its pixels reports it.
        const py::object bits = qimage.attr("constBits"_k);
        py::object QImage = G("QImage"_k);
        if (!py::isinstance(qimage, QImage)) refuseType("qimage", "must be a QImage", qimage);
        // Qt's own methods, not a subclass's overrides, give the sizes and
        // the pointer.
        const long long w = toInt(QImage.attr("width"_k)(qimage));
        const long long h = toInt(QImage.attr("height"_k)(qimage));
        const long long n = toInt(QImage.attr("sizeInBytes"_k)(qimage));
        if (n != h * w * 4) {
            // numpy's own refusal, as reshaping the bytes to pixels of four
            // bytes gives it.
            py::object np = G("np"_k);
            np.attr("empty"_k)(n, np.attr("uint8"_k)).attr("reshape"_k)(h, w, 4);
        }
        py::array_t<std::uint8_t> out(std::array<py::ssize_t, 3>{h, w, 4});
        if (n > 0) {
            const auto* from = reinterpret_cast<const std::uint8_t*>(
                static_cast<std::uintptr_t>(py::int_(QImage.attr("constBits"_k)(qimage)).cast<unsigned long long>()));
            // The copy keeps the interpreter lock: a Python thread that
            // loaded or converted the image meanwhile would free the very
            // pixels being read.
            std::memcpy(out.mutable_data(), from, static_cast<std::size_t>(n));
        }
        return out;
    });
}

void defineGradientColor() {
    def("gradientColor", {"start_color", "end_color"}, [](Arg<"start_color"> start_color, Arg<"end_color"> end_color) {
        constexpr std::size_t kSteps = 256;
        // Channel by channel, each end read as it is used.
        std::array<std::array<double, kSteps>, 3> ramps;
        static const char* names[] = {"start_color[0]", "start_color[1]", "start_color[2]"};
        static const char* endNames[] = {"end_color[0]", "end_color[1]", "end_color[2]"};
        for (int c = 0; c < 3; ++c) {
            const double s = number(start_color[py::int_(c)], names[c]);
            const double e = number(end_color[py::int_(c)], endNames[c]);
            kernels::linspace(s, e, kSteps, ramps[c].data());
        }
        py::object QColor = G("QColor"_k);
        py::list table(kSteps);
        for (std::size_t i = 0; i < kSteps; ++i) {
            // int() of each sample: truncation toward zero, and Python's
            // errors for NaN and infinities.
            py::object rgb[3];
            for (int c = 0; c < 3; ++c) {
                PyObject* v = PyLong_FromDouble(ramps[c][i]);
                if (!v) throw py::error_already_set();
                rgb[c] = py::reinterpret_steal<py::object>(v);
            }
            table[i] = QColor(rgb[0], rgb[1], rgb[2]);
        }
        return table;
    });
}

}  // namespace zuvo::qt
