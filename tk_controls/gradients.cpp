// Gradient fills on a Tk canvas, made of one-pixel lines. Each fill returns
// the identifiers of every line it drew so that the caller can delete exactly
// those before it redraws; a fill that fails part-way deletes what it drew.
#include "core.hpp"

#include "kernels/gradient.hpp"
#include "shared.hpp"

#include <algorithm>

namespace zuvo::tk {

namespace {

using kernels::Rgb;

Rgb colourOf(const py::handle& text) {
    auto c = parseColour(text);
    return {c[0], c[1], c[2]};
}

py::list rampTexts(const std::vector<Rgb>& ramp) {
    py::list out(ramp.size());
    for (std::size_t k = 0; k < ramp.size(); ++k) out[k] = py::str(rgbText(ramp[k].r, ramp[k].g, ramp[k].b));
    return out;
}

py::object add(const py::object& a, const py::object& b) {
    PyObject* r = PyNumber_Add(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}
py::object sub(const py::object& a, const py::object& b) {
    PyObject* r = PyNumber_Subtract(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}
template <class T>
py::object add(const py::object& a, T b) {
    return add(a, py::cast(b));
}

// Draws lines on one canvas and remembers them; if the fill is abandoned by
// an exception, the lines already drawn are deleted again.
class LineBatch {
public:
    explicit LineBatch(py::handle canvas)
        : canvas_(py::reinterpret_borrow<py::object>(canvas)), createLine_(canvas_.attr("create_line")) {}
    ~LineBatch() {
        if (done_ || py::len(items_) == 0) return;
        // Keep the pending exception; cleaning up must not replace it.
        py::error_scope keep;
        try {
            canvas_.attr("delete")(*items_);
        } catch (py::error_already_set&) {
        }
    }
    py::object line(const py::object& x1, const py::object& y1, const py::object& x2, const py::object& y2,
                    const py::object& colour) {
        py::object id = createLine_(x1, y1, x2, y2, py::arg("width") = 1, py::arg("fill") = colour);
        items_.append(id);
        return id;
    }
    py::list finish() {
        done_ = true;
        return items_;
    }

private:
    py::object canvas_, createLine_;
    py::list items_;
    bool done_ = false;
};

py::list gradientColours(const py::object& c1, const py::object& c2, const py::object& n) {
    return G("getGradientColor")(c1, c2, n);
}

}  // namespace

void defineGradientFunctions() {
    def("getGradientColor", {"C1", "C2", "N"}, [](Args& a) {
        Rgb c1 = colourOf(a[0]), c2 = colourOf(a[1]);
        if (toFloat(a[2]) == 0.0) {
            PyErr_SetString(PyExc_ZeroDivisionError, "getGradientColor: N must not be 0");
            throw py::error_already_set();
        }
        long long n = toIndex(a[2], "getGradientColor: N");
        return rampTexts(kernels::colourRamp(c1, c2, n));
    });

    def("drawGradientRect", {"ax", "x0", "y0", "w", "h", "C1", "C2", "st"}, [](Args& a) {
        py::object x0 = a[1], y0 = a[2], w = a[3], h = a[4];
        const bool across = pyEquals(a[7], 0);
        if (!across && !pyEquals(a[7], 1)) return py::list();
        const long long n = toIndex(across ? w : h, across ? "drawGradientRect: w" : "drawGradientRect: h");
        py::list cc = gradientColours(a[5], a[6], across ? w : h);
        LineBatch batch(a[0]);
        for (long long i = 0; i < n; ++i) {
            if (across) {
                py::object x = add(x0, i);
                batch.line(x, y0, x, add(y0, h), cc[static_cast<std::size_t>(i)]);
            } else {
                py::object y = add(y0, i);
                batch.line(x0, y, add(x0, w), y, cc[static_cast<std::size_t>(i)]);
            }
        }
        return batch.finish();
    });

    // The corner radius is clamped to 0..h/2, so that every pass draws one
    // line and every line drawn is returned.
    def("drawGradientRoundRect", {"ax", "x0", "y0", "w", "h", "C1", "C2", "R", "st"}, [](Args& a) {
        py::object x0 = a[1], y0 = a[2], w = a[3];
        const long long h = toIndex(a[4], "drawGradientRoundRect: h");
        long long r = toIndex(a[7], "drawGradientRoundRect: R");
        if (!pyEquals(a[8], 1)) return py::list();
        r = std::clamp(r, 0LL, h / 2 > 0 ? h / 2 : 0LL);
        py::list cc = gradientColours(a[5], a[6], a[4]);
        LineBatch batch(a[0]);
        const py::object right = add(x0, w);
        for (long long x = 0; x < h; ++x) {
            if (x < r) {
                double dx = kernels::arcIndent(r, x);
                py::object y = add(y0, r - x);
                batch.line(add(x0, dx), y, sub(right, py::float_(dx)), y, cc[static_cast<std::size_t>(r - x)]);
            } else if (x <= h - r) {
                py::object y = add(y0, x);
                batch.line(x0, y, right, y, cc[static_cast<std::size_t>(x)]);
            } else {
                double dx = kernels::arcIndent(r, x - (h - r));
                py::object y = add(y0, x);
                batch.line(add(x0, dx), y, sub(right, py::float_(dx)), y, cc[static_cast<std::size_t>(x)]);
            }
        }
        return batch.finish();
    });

    def("drawGradientoval", {"ax", "x0", "y0", "w", "h", "C1", "C2"}, [](Args& a) {
        const double x0 = toFloat(a[1]), y0 = toFloat(a[2]), w = toFloat(a[3]);
        const long long h = toIndex(a[4], "drawGradientoval: h");
        const double cx = x0 + w / 2, cy = y0 + static_cast<double>(h) / 2;
        py::list cc = gradientColours(a[5], a[6], a[4]);
        const long long ra = static_cast<long long>((w - 2) / 2);
        const long long rb = static_cast<long long>(static_cast<double>(h - 2) / 2);
        LineBatch batch(a[0]);
        for (long long y = 0; y < rb; ++y) {
            const double x = kernels::ovalHalfWidth(ra, rb, y);
            py::float_ left(cx - x), right(cx + x), up(cy - static_cast<double>(y)), down(cy + static_cast<double>(y));
            batch.line(left, up, right, up, cc[static_cast<std::size_t>(rb - y)]);
            batch.line(left, down, right, down, cc[static_cast<std::size_t>(rb + y)]);
        }
        return batch.finish();
    });
}

}  // namespace zuvo::tk
