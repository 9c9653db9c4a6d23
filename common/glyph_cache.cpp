#include "glyph_cache.hpp"

#include "shared.hpp"

#include <cmath>
#include <cstddef>

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

const char* const kMethod = "_draw_text_glyphs_and_boxes";
constexpr std::size_t kMostGlyphs = 20000;

// The bitmaps drawn, under what makes them: (face, size, dpi, glyph,
// hinting, antialiased, turn, slant, stretch, pen x and y within the pixel
// in 64ths) -> (bitmap, its x and y offsets from the pen's pixel and the
// renderer's height, the angle it was drawn at), or None where nothing was
// drawn.
py::dict& drawn() {
    static auto* glyphs = new py::dict();  // lives as long as the interpreter
    return *glyphs;
}

// Each product rounded by itself, as Python computes: no fused multiply-add.
double times(double a, double b) {
    volatile double p = a * b;
    return p;
}

long long floorDiv64(long long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// Python's round() of a float: to the nearest, ties to even.
long long pyRound(double v) { return static_cast<long long>(std::nearbyint(v)); }

double number(const py::handle& v) {
    double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return d;
}

// matplotlib's own glyph drawing for `glyphs`, recording what it hands
// draw_text_image. Returns the draws (buffer, x, y, angle) made; sets
// `unsupported` where matplotlib wanted more of the renderer.
py::list drawnByMatplotlib(const py::object& self, const py::object& gc, const py::object& x, const py::object& y,
                           const py::object& angle, const py::list& glyphs, bool& unsupported) {
    py::object real = self.attr("_renderer");
    py::list calls;
    py::cpp_function record(
        [real, calls](py::object buffer, py::object bx, py::object by, py::object a, py::object g) mutable {
            real.attr("draw_text_image")(buffer, bx, by, a, g);
            calls.append(py::make_tuple(buffer, bx, by, a));
        });
    py::object recorder = py::module_::import("types").attr("SimpleNamespace")("draw_text_image"_a = record);
    struct Lent {  // the recorder stands in for the renderer during the call
        const py::object& self;
        const py::object& real;
        ~Lent() {
            if (PyObject_SetAttrString(self.ptr(), "_renderer", real.ptr()) != 0) PyErr_WriteUnraisable(self.ptr());
        }
    } lent{self, real};
    self.attr("_renderer") = recorder;
    try {
        py::type::of(self).attr(kMethod)(self, gc, x, y, angle, glyphs, py::list());
    } catch (py::error_already_set& e) {
        // Drawn through more of the renderer than its text image: from
        // here on this renderer draws its glyphs matplotlib's own way.
        if (!e.matches(PyExc_AttributeError)) throw;
        py::dict own = self.attr("__dict__");
        own[kMethod] = py::module_::import("types").attr("MethodType")(py::type::of(self).attr(kMethod), self);
        unsupported = true;
    }
    return calls;
}

bool isGlyph(const py::handle& item) { return PyTuple_Check(item.ptr()) && PyTuple_GET_SIZE(item.ptr()) == 7; }

void drawGlyphs(const py::object& self, const py::object& gc, const py::object& x, const py::object& y,
                const py::object& angle, const py::object& glyphs, const py::object& boxes) {
    py::list items(glyphs);  // a generator, read once
    py::object original = py::type::of(self).attr(kMethod);
    bool plain = true;
    for (py::handle item : items) plain = plain && isGlyph(item);
    if (!plain) {
        original(self, gc, x, y, angle, items, boxes);
        return;
    }
    static const py::handle array = py::object(py::module_::import("numpy").attr("array")).release();
    const double turn = number(angle) * (M_PI / 180.0);  // math.radians
    const double cos = std::cos(turn), sin = std::sin(turn);
    const double x0 = number(x), y0 = number(y), height = number(self.attr("height"_k));
    const long long top = static_cast<long long>(height);  // int(self.height)
    py::object dpi = self.attr("dpi"_k);
    static const py::handle hintingFlag =
        py::object(py::module_::import("matplotlib.backends.backend_agg").attr("get_hinting_flag")).release();
    py::object hinting = hintingFlag();
    py::object antialiased = py::bool_(truthy(gc.attr("get_antialiased")()));
    py::object renderer = self.attr("_renderer");
    py::dict& cache = drawn();
    const std::size_t count = py::len(items);
    for (std::size_t i = 0; i < count; ++i) {
        py::tuple g = items[i];
        const double dx = number(g[5]), dy = number(g[6]);
        // Where matplotlib puts the pen, in 64ths of a pixel (FreeType's y
        // upwards).
        const long long penX = pyRound(times(64.0, x0 + times(dx, cos) - times(dy, sin)));
        const long long penY = pyRound(times(64.0, height - y0 + times(dx, sin) + times(dy, cos)));
        const long long pixelX = floorDiv64(penX), pixelY = floorDiv64(penY);
        py::tuple key = py::make_tuple(g[0], g[1], dpi, g[2], hinting, antialiased, angle, g[3], g[4],
                                       penX - 64 * pixelX, penY - 64 * pixelY);
        PyObject* hit = PyDict_GetItemWithError(cache.ptr(), key.ptr());
        if (!hit && PyErr_Occurred()) throw py::error_already_set();
        if (hit) {
            if (hit == Py_None) continue;
            py::tuple d = py::reinterpret_borrow<py::tuple>(hit);
            renderer.attr("draw_text_image")(d[0], py::int_(d[1].cast<long long>() + pixelX),
                                             py::int_(d[2].cast<long long>() + top - pixelY), d[3], gc);
            continue;
        }
        py::list one;
        one.append(g);
        bool unsupported = false;
        py::list calls = drawnByMatplotlib(self, gc, x, y, angle, one, unsupported);
        if (unsupported) {
            py::list rest;
            for (std::size_t j = py::len(calls) == 0 ? i : i + 1; j < count; ++j) rest.append(items[j]);
            original(self, gc, x, y, angle, rest, boxes);
            return;
        }
        if (py::len(calls) > 1) continue;  // drawn, not kept
        if (py::len(cache) >= kMostGlyphs) cache.clear();
        if (py::len(calls) == 0) {
            cache[key] = py::none();
            continue;
        }
        py::tuple c = calls[0];
        cache[key] =
            py::make_tuple(array(c[0]), c[1].cast<long long>() - pixelX, c[2].cast<long long>() - top + pixelY, c[3]);
    }
    if (py::len(boxes) != 0) original(self, gc, x, y, angle, py::list(), boxes);
}

}  // namespace

void cacheGlyphs(const py::object& renderer) {
    if (!py::hasattr(py::type::of(renderer), kMethod)) return;
    py::dict own = renderer.attr("__dict__");
    if (own.contains(kMethod)) return;
    static auto* draw = new py::cpp_function(
        [](py::object self, py::object gc, py::object x, py::object y, py::object angle, py::object glyphs,
           py::object boxes) { drawGlyphs(self, gc, x, y, angle, glyphs, boxes); },
        py::name(kMethod));
    own[kMethod] = py::module_::import("types").attr("MethodType")(*draw, renderer);
}

py::object glyphCachingCanvas(const py::object& base) {
    py::object agg = py::module_::import("matplotlib.backends.backend_agg").attr("FigureCanvasAgg");
    py::dict ns;
    ns["__module__"] = moduleName();
    py::str name = base.attr("__name__");
    ns["get_renderer"] = makeCallable(std::string(name) + ".get_renderer", {"self"}, [agg](Self self) {
        py::object renderer = agg.attr("get_renderer"_k)(self);
        cacheGlyphs(renderer);
        return renderer;
    });
    return py::type::of(base)(name, py::make_tuple(base), ns);
}

}  // namespace zuvo::charts
