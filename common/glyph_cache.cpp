#include "glyph_cache.hpp"

#include "display_guard.hpp"
#include "handoff.hpp"

#include "shared.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

const char* const kMethod = "_draw_text_glyphs_and_boxes";

// What the cache may hold, bitmaps and bookkeeping together, counted as the
// allocators hand them out: a tick label's glyph takes about 500 bytes, four
// fifths of it bookkeeping. A live plot whose limits keep moving keeps 350
// to 650 kB of tick label glyphs (700 to 1,300 of them: every place within
// a pixel the pens come back to); 4 MB keeps half a dozen such instruments,
// more with steady scales, while a stream of large or ever-new glyphs costs
// no more than that. Each toolkit module keeps a cache of its own: a
// process that loads both holds at most twice this.
constexpr std::size_t kMostBytes = std::size_t{4} << 20;
// FreeType's raster takes coordinates up to 2^24 pixels; a glyph any part
// of which lies beyond half of that is drawn by matplotlib itself, so that
// what it does there (raise "raster overflow") does not depend on whether
// the glyph was drawn before.
constexpr double kReach = 8388608.0;

// What FreeType's bitmap of a glyph depends on besides the font: the bits
// of size, dpi, turn, slant and stretch, then the hinting flag, the glyph,
// the antialiasing and the pen's place within its pixel in 64ths.
using Form = std::array<std::uint64_t, 9>;

struct Key {
    // The font object that drew it, by a serial of its own: the file at a
    // path may be replaced, and a font opened again is read again.
    std::uint64_t font = 0;
    Form form;
    bool operator==(const Key& o) const { return form == o.form && font == o.font; }
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = k.font * 0x9e3779b97f4a7c15ULL;
        for (std::uint64_t w : k.form) {
            w += 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            w = (w ^ (w >> 30)) * 0xbf58476d1ce4e5b9ULL;
            h ^= (w ^ (w >> 27)) * 0x94d049bb133111ebULL;
        }
        return static_cast<std::size_t>(h);
    }
};

// A bitmap as matplotlib drew it: its place relative to the pen's pixel
// (x to the left side, y downwards to the bottom side), its size and the
// angle it was drawn at; no bitmap where nothing was drawn.
struct Drawn {
    py::object bitmap;
    long long left = 0, down = 0, cols = 0, rows = 0;
    py::object angle;
    std::size_t bytes = 0;
};

// What the heap takes for a request of n bytes: malloc adds a word of
// header and rounds to 16 bytes, 32 at least. Most entries are small
// glyphs, whose bookkeeping outweighs their pixels, so the bound counts
// these roundings rather than the bytes asked for.
constexpr std::size_t heapBytes(std::size_t n) {
    return std::max<std::size_t>(32, (n + sizeof(void*) + 15) & ~std::size_t{15});
}

// What the bitmap array keeps: its object (from Python's small-object
// allocator up to 512 bytes, which rounds to 16 and adds no header; a
// collector header if its type is tracked), its shape and strides in one
// allocation of at least two words, and its pixels (at least one byte, as
// numpy allocates for an empty array).
std::size_t arrayBytes(const py::object& array, std::size_t dimensions, std::size_t pixels) {
    const PyTypeObject* type = Py_TYPE(array.ptr());
    std::size_t object = static_cast<std::size_t>(type->tp_basicsize);
    if (PyType_IS_GC(const_cast<PyTypeObject*>(type))) object += 2 * sizeof(void*);
    object = object <= 512 ? (object + 15) & ~std::size_t{15} : heapBytes(object);
    const std::size_t shape = std::max<std::size_t>(2, 2 * dimensions);
    return object + heapBytes(shape * sizeof(Py_ssize_t)) + heapBytes(std::max<std::size_t>(1, pixels));
}

// The bitmaps drawn, the most recently used first, at most kMostBytes.
// Nothing of it calls Python (the keys are plain C++, and dropping a bitmap
// frees an array of our own), so other threads never find it half-changed.
class Glyphs {
public:
    bool find(const Key& key, Drawn& out) {
        auto at = index_.find(key);
        if (at == index_.end()) return false;
        order_.splice(order_.begin(), order_, at->second);
        out = at->second->second;
        return true;
    }
    // The glyphs of a font that is gone: no later font can be known by its
    // serial, so they are freed at once.
    void forget(std::uint64_t font) {
        for (auto it = order_.begin(); it != order_.end();) {
            auto next = std::next(it);
            if (it->first.font == font) drop(it);
            it = next;
        }
    }
    void keep(Key key, Drawn drawn) {
        if (drawn.bytes > kMostBytes) return;
        auto at = index_.find(key);
        if (at != index_.end()) drop(at->second);
        bytes_ += drawn.bytes;
        order_.emplace_front(std::move(key), std::move(drawn));
        index_.emplace(order_.front().first, order_.begin());
        // The index's buckets are counted as they stand: the table keeps
        // them after the entries that made it grow are gone.
        while (!order_.empty() && bytes_ + heapBytes(index_.bucket_count() * sizeof(void*)) > kMostBytes)
            drop(std::prev(order_.end()));
    }

    // An entry's keep besides its bitmap: its node in the order (two links,
    // the key and the bitmap's record) and its node in the index (a link,
    // the key, its place in the order and its hash).
    static constexpr std::size_t kEntryBytes =
        heapBytes(2 * sizeof(void*) + sizeof(std::pair<Key, Drawn>)) +
        heapBytes(sizeof(void*) + sizeof(Key) + sizeof(void*) + sizeof(std::size_t));

private:
    using Order = std::list<std::pair<Key, Drawn>>;
    void drop(Order::iterator it) {
        bytes_ -= it->second.bytes;
        index_.erase(it->first);
        order_.erase(it);
    }
    Order order_;
    std::unordered_map<Key, Order::iterator, KeyHash> index_;
    std::size_t bytes_ = 0;
};

Glyphs& glyphs() {
    static auto* cache = new Glyphs();  // lives as long as the interpreter
    return *cache;
}

// The serial of each live font object the cache has drawn with. A weak
// reference tells when the font goes: its entry and its glyphs go with it,
// and the cache never keeps a font alive.
struct Font {
    std::uint64_t serial;
    py::object watch;  // the weak reference whose callback forgets the font
};

std::unordered_map<PyObject*, Font>& fonts() {
    static auto* known = new std::unordered_map<PyObject*, Font>();
    return *known;
}

bool fontSerial(const py::handle& font, std::uint64_t& serial) {
    auto at = fonts().find(font.ptr());
    if (at != fonts().end()) {
        serial = at->second.serial;
        return true;
    }
    static std::uint64_t last = 0;
    const std::uint64_t next = last + 1;
    PyObject* address = font.ptr();
    py::cpp_function gone([address, next](py::handle) {
        auto it = fonts().find(address);
        if (it != fonts().end() && it->second.serial == next) fonts().erase(it);
        glyphs().forget(next);
    });
    PyObject* watch = PyWeakref_NewRef(address, gone.ptr());
    if (!watch) {  // a font that takes no weak reference is drawn by matplotlib
        PyErr_Clear();
        return false;
    }
    last = next;
    fonts()[address] = Font{next, py::reinterpret_steal<py::object>(watch)};
    serial = next;
    return true;
}

// Each product rounded by itself, as Python computes: no fused multiply-add.
double times(double a, double b) {
    volatile double p = a * b;
    return p;
}

long long floorDiv64(long long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// Python's round() of a float: to the nearest, ties to even.
long long pyRound(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A number whose arithmetic in matplotlib's Python is a double's: a float,
// a numpy float64 or an int (a bool). Anything else is left to matplotlib.
bool plainNumber(const py::handle& v, double& out) {
    static const py::handle float64 = py::object(py::module_::import("numpy").attr("float64")).release();
    PyObject* p = v.ptr();
    if (PyFloat_CheckExact(p) || Py_IS_TYPE(p, reinterpret_cast<PyTypeObject*>(float64.ptr()))) {
        out = PyFloat_AS_DOUBLE(p);
        return true;
    }
    if (PyLong_CheckExact(p) || PyBool_Check(p)) {
        out = PyLong_AsDouble(p);
        if (out == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        return true;
    }
    return false;
}

bool plainIndex(const py::handle& v, std::uint64_t most, std::uint64_t& out) {
    if (!PyLong_CheckExact(v.ptr())) return false;
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    if (n == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    if (overflow != 0 || n < 0 || static_cast<std::uint64_t>(n) > most) return false;
    out = static_cast<std::uint64_t>(n);
    return true;
}

// What the whole text shares, read as matplotlib reads it before its loop.
struct Scene {
    double x0, y0, height, cos, sin, angle, dpi;
    long long top;
    std::uint64_t hinting;
    int antialiased = -1;  // read at the first glyph, where matplotlib reads it
};

bool sceneOf(const py::object& self, const py::object& x, const py::object& y, const py::object& angle, Scene& s) {
    if (!plainNumber(angle, s.angle) || !plainNumber(x, s.x0) || !plainNumber(y, s.y0)) return false;
    if (!plainNumber(self.attr("height"_k), s.height) || !plainNumber(self.attr("dpi"_k), s.dpi)) return false;
    if (!(std::fabs(s.height) < 1e15)) return false;
    const double turn = s.angle * (M_PI / 180.0);  // math.radians
    s.cos = std::cos(turn);
    s.sin = std::sin(turn);
    s.top = static_cast<long long>(s.height);  // int(self.height)
    static const py::handle hintingFlag =
        py::object(py::module_::import("matplotlib.backends.backend_agg").attr("get_hinting_flag")).release();
    py::object flag = hintingFlag();  // an enum.Flag
    // Not hasattr: it would swallow whatever the getter raised, a Ctrl-C
    // included; only a missing attribute means "no plain value".
    py::object value;
    try {
        value = flag.attr("value");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_AttributeError)) throw;
        return false;
    }
    return plainIndex(value, UINT64_MAX >> 1, s.hinting);
}

// The font's part of the key, read once per font object and text.
struct FontMemo {
    py::object font;  // held, so that no other font takes its address meanwhile
    bool plain = false;
    Key probe;  // the font's serial set once, the form per glyph
};

bool fontKey(const py::handle& font, FontMemo& memo) {
    if (font.ptr() == memo.font.ptr()) return memo.plain;
    static const py::handle ft2font = py::object(py::module_::import("matplotlib.ft2font").attr("FT2Font")).release();
    memo.font = py::reinterpret_borrow<py::object>(font);
    memo.plain =
        Py_IS_TYPE(font.ptr(), reinterpret_cast<PyTypeObject*>(ft2font.ptr())) && fontSerial(font, memo.probe.font);
    return memo.plain;
}

// What a renderer of the cache knows of itself: whether matplotlib's glyph
// drawing needs more of it than the cache can stand in for.
struct Hooked {
    bool unsupported = false;
};

enum class Outcome { Drawn, Redo };

// matplotlib's own drawing of the one glyph `item`, made on a stand-in of
// the renderer whose pixels are the renderer's own and whose text image
// call is recorded: nothing another thread can see of the renderer changes.
// Fills `calls` with the draws (buffer, x, y, angle) made.
Outcome drawnByMatplotlib(const py::object& self, const py::object& gc, const py::object& x, const py::object& y,
                          const py::object& angle, const py::object& item, Hooked& hooked, py::list& calls) {
    py::object real = self.attr("_renderer");
    py::cpp_function record(
        [real, calls](py::object buffer, py::object bx, py::object by, py::object a, py::object g) mutable {
            real.attr("draw_text_image")(buffer, bx, by, a, g);
            calls.append(py::make_tuple(buffer, bx, by, a));
        });
    static const py::handle ns = py::object(py::module_::import("types").attr("SimpleNamespace")).release();
    py::object recorder = ns("draw_text_image"_a = record);
    py::object type = py::type::of(self);
    py::object stand = py::reinterpret_steal<py::object>(
        PyBaseObject_Type.tp_new(reinterpret_cast<PyTypeObject*>(type.ptr()), py::tuple().ptr(), nullptr));
    if (!stand) throw py::error_already_set();
    py::dict lent = self.attr("__dict__").attr("copy")();
    if (lent.contains(kMethod)) PyDict_DelItemString(lent.ptr(), kMethod);
    lent["_renderer"] = recorder;
    stand.attr("__dict__") = lent;
    py::list one;
    one.append(item);
    try {
        type.attr(kMethod)(stand, gc, x, y, angle, one, py::list());
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        // The glyph was drawn and what follows it failed: matplotlib goes
        // on to the next glyph, and fails the same way after the last.
        if (py::len(calls) > 0) return Outcome::Drawn;
        // Drawn through more of the renderer than the stand-in has: from
        // here on this renderer draws its glyphs matplotlib's own way.
        if (e.matches(PyExc_AttributeError)) {
            py::object obj = py::getattr(e.value(), "obj", py::none());
            if (obj.is(recorder) || obj.is(stand)) hooked.unsupported = true;
        }
        // The rest, this glyph first, is matplotlib's, failure included.
        return Outcome::Redo;
    }
    return Outcome::Drawn;
}

// One glyph of the text: from the cache, or drawn by matplotlib and kept,
// or (a glyph the cache cannot know, or one near the raster's reach) drawn
// by matplotlib alone, its errors raised as matplotlib raises them.
Outcome drawOne(const py::object& self, const py::object& gc, const py::object& x, const py::object& y,
                const py::object& angle, Scene& s, FontMemo& memo, Hooked& hooked, const py::object& item,
                const py::object& original) {
    auto byMatplotlib = [&] {
        py::list one;
        one.append(item);
        original(self, gc, x, y, angle, one, py::list());
        return Outcome::Drawn;
    };
    if (!PyTuple_CheckExact(item.ptr()) || PyTuple_GET_SIZE(item.ptr()) != 7) return byMatplotlib();
    auto g = py::reinterpret_borrow<py::tuple>(item);
    double size, slant, extend, dx, dy;
    std::uint64_t glyph;
    if (!fontKey(g[0], memo) || !plainNumber(g[1], size) || !plainIndex(g[2], UINT32_MAX, glyph) ||
        !plainNumber(g[3], slant) || !plainNumber(g[4], extend) || !plainNumber(g[5], dx) || !plainNumber(g[6], dy))
        return byMatplotlib();
    // Where matplotlib puts the pen, in 64ths of a pixel (FreeType's y
    // upwards).
    const double penX = times(64.0, s.x0 + times(dx, s.cos) - times(dy, s.sin));
    const double penY = times(64.0, s.height - s.y0 + times(dx, s.sin) + times(dy, s.cos));
    if (!(std::fabs(penX) <= 64 * kReach && std::fabs(penY) <= 64 * kReach)) return byMatplotlib();
    const long long roundX = pyRound(penX), roundY = pyRound(penY);
    const long long pixelX = floorDiv64(roundX), pixelY = floorDiv64(roundY);
    if (s.antialiased < 0) s.antialiased = truthy(gc.attr("get_antialiased")()) ? 1 : 0;
    Key& key = memo.probe;
    key.form = {bits(size),
                bits(s.dpi),
                bits(s.angle),
                bits(slant),
                bits(extend),
                s.hinting,
                glyph,
                static_cast<std::uint64_t>(s.antialiased),
                static_cast<std::uint64_t>((roundX - 64 * pixelX) | ((roundY - 64 * pixelY) << 8))};
    Drawn d;
    if (glyphs().find(key, d)) {
        if (!d.bitmap) return Outcome::Drawn;
        const double left = static_cast<double>(d.left + pixelX), bottom = static_cast<double>(pixelY - d.down);
        if (std::fabs(left) > kReach || std::fabs(left + d.cols) > kReach || std::fabs(bottom) > kReach ||
            std::fabs(bottom + d.rows) > kReach)
            return byMatplotlib();
        self.attr("_renderer")
            .attr("draw_text_image")(d.bitmap, py::int_(d.left + pixelX), py::int_(d.down + s.top - pixelY), d.angle,
                                     gc);
        return Outcome::Drawn;
    }
    py::list calls;
    const Outcome learnt = drawnByMatplotlib(self, gc, x, y, angle, item, hooked, calls);
    if (learnt != Outcome::Drawn || py::len(calls) > 1) return learnt;  // not kept
    Drawn kept;
    kept.bytes = Glyphs::kEntryBytes;
    if (py::len(calls) == 1) {
        static const py::handle array = py::object(py::module_::import("numpy").attr("array")).release();
        py::tuple c = calls[0];
        kept.bitmap = array(c[0]);
        py::tuple shape = kept.bitmap.attr("shape");
        if (py::len(shape) != 2) return Outcome::Drawn;
        kept.rows = shape[0].cast<long long>();
        kept.cols = shape[1].cast<long long>();
        kept.left = c[1].cast<long long>() - pixelX;
        kept.down = c[2].cast<long long>() - s.top + pixelY;
        kept.angle = c[3];
        kept.bytes += arrayBytes(kept.bitmap, py::len(shape), kept.bitmap.attr("nbytes").cast<std::size_t>());
    }
    glyphs().keep(key, std::move(kept));
    return Outcome::Drawn;
}

void drawGlyphs(const py::object& self, const py::object& gc, const py::object& x, const py::object& y,
                const py::object& angle, const py::object& glyphs, const py::object& boxes, Hooked& hooked) {
    py::object original = py::type::of(self).attr(kMethod);
    Scene s;
    if (hooked.unsupported || !sceneOf(self, x, y, angle, s)) {
        original(self, gc, x, y, angle, glyphs, boxes);
        return;
    }
    // Read as matplotlib reads them, one at a time: a generator that fails
    // half-way leaves what it gave drawn.
    py::object items = py::iter(glyphs);
    FontMemo memo;
    while (PyObject* next = PyIter_Next(items.ptr())) {
        py::object item = py::reinterpret_steal<py::object>(next);
        Outcome o = drawOne(self, gc, x, y, angle, s, memo, hooked, item, original);
        if (o == Outcome::Drawn) continue;
        py::list first;
        if (o == Outcome::Redo) first.append(item);
        py::object rest = py::module_::import("itertools").attr("chain")(first, items);
        original(self, gc, x, y, angle, rest, boxes);
        return;
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    // What follows the glyphs (the colour read from gc, the rules of
    // fraction bars, given as any iterable) is matplotlib's, its failures
    // included.
    original(self, gc, x, y, angle, py::tuple(), boxes);
}

}  // namespace

void cacheGlyphs(const py::object& renderer) {
    if (!py::hasattr(py::type::of(renderer), kMethod)) return;
    py::dict own = renderer.attr("__dict__");
    if (own.contains(kMethod)) return;
    // The drawing function the renderer holds knows it by a weak reference
    // only: a renderer that matplotlib drops (at every resize, at a save at
    // another resolution) is freed at once, with its pixels, as
    // matplotlib's own is, not when the cycle collector next runs.
    PyObject* ref = PyWeakref_NewRef(renderer.ptr(), nullptr);
    if (!ref) {  // a renderer that takes no weak reference draws matplotlib's way
        PyErr_Clear();
        return;
    }
    auto weak = py::reinterpret_steal<py::object>(ref);
    auto hooked = std::make_shared<Hooked>();
    own[kMethod] = py::cpp_function(
        [weak, hooked](py::object gc, py::object x, py::object y, py::object angle, py::object glyphs,
                       py::object boxes) {
            auto self = py::reinterpret_borrow<py::object>(PyWeakref_GetObject(weak.ptr()));
            if (self.is_none()) {
                PyErr_SetString(PyExc_ReferenceError, "weakly-referenced object no longer exists");
                throw py::error_already_set();
            }
            drawGlyphs(self, gc, x, y, angle, glyphs, boxes, *hooked);
        },
        py::name(kMethod), py::arg("gc"), py::arg("x"), py::arg("y"), py::arg("angle"), py::arg("glyphs"),
        py::arg("boxes"));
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
    // A finished drawing is counted: a display's guard knows from it whether
    // a picture reached the screen while a port ran. One that a GUI-thread
    // call holds back is drawn after it (handoff.hpp).
    ns["draw"] = makeCallable(std::string(name) + ".draw", {"self"}, [base](Self self) {
        if (drawingHeld(self)) return;
        base.attr("draw"_k)(self);
        countDrawing(self);
    });
    return py::type::of(base)(name, py::make_tuple(base), ns);
}

}  // namespace zuvo::charts
