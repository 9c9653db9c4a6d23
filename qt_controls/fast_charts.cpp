// What the two chart displays share: the chart with its axes, the
// container, the limits, the colours, the overlay buttons, and points that
// reach a series without a Python object per sample.
#include "controls.hpp"
#include "fast_displays.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <dlfcn.h>
#define ZUVO_NATIVE_SERIES 1
#endif

namespace zuvo::qt {

namespace {

// QXYSeries::replace(QVector<QPointF>) of the Qt Charts library that
// PyQt5.QtChart has loaded. Under the Itanium C++ ABI a class argument with
// a copy constructor is passed as the address of the caller's object, which
// the caller keeps and destroys: a QPolygonF (a QVector<QPointF>) made and
// kept by PyQt5 is such an object, and the series takes a shared copy of
// it. Elsewhere, or when the library is not there, the points go through
// PyQt5 as a list.
using ReplaceVector = void (*)(void* series, void* points);
using SetPen = void (*)(void* painter, const void* pen);
using DrawLines = void (*)(void* painter, const void* lines, int count);

// An entry of a Qt library that PyQt5 has loaded, or null.
template <class F>
F qtEntry(const char* library, const char* symbol) {
#ifdef ZUVO_NATIVE_SERIES
    void* lib = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return nullptr;
    void* sym = dlsym(lib, symbol);
    F f = nullptr;
    static_assert(sizeof(f) == sizeof(sym));
    std::memcpy(&f, &sym, sizeof(f));
    return f;
#else
    (void)library;
    (void)symbol;
    return nullptr;
#endif
}

ReplaceVector nativeReplace() {
    static const ReplaceVector fn =
        qtEntry<ReplaceVector>("libQt5Charts.so.5", "_ZN8QtCharts9QXYSeries7replaceE7QVectorI7QPointFE");
    return fn;
}

// Looked up once: a plot that streams calls these at every update, and
// neither PyQt5 module is ever unloaded. The references are kept for the
// life of the process.
py::handle unwrapInstance() {
    static PyObject* const fn =
        py::module_::import("PyQt5.sip").attr("unwrapinstance").cast<py::object>().release().ptr();
    return fn;
}

py::handle xySeriesType() {
    static PyObject* const type =
        py::module_::import("PyQt5.QtChart").attr("QXYSeries").cast<py::object>().release().ptr();
    return type;
}

void* addressOf(const py::handle& voidptrOrInt) {
    void* p = PyLong_AsVoidPtr(py::int_(py::reinterpret_borrow<py::object>(voidptrOrInt)).ptr());
    if (!p && PyErr_Occurred()) throw py::error_already_set();
    return p;
}

double finiteNumber(const py::handle& v, const char* name) {
    const double d = number(v, name);
    if (!std::isfinite(d)) refuseValue(name, "must be a finite number", v);
    return d;
}

void requireFinite(const Doubles& a, std::size_t n, const char* name, const py::handle& v) {
    const double* p = a.data();
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(p[i])) refuseValue(name, "must hold finite numbers", v);
}

}  // namespace

py::object polygonOf(std::size_t n, const std::function<void(double*)>& fill) {
    // A new polygon's points are its own: data() hands out its memory
    // without a copy.
    py::object polygon = G("QPolygonF"_k)(py::int_(n));
    if (n > 0) fill(static_cast<double*>(addressOf(polygon.attr("data"_k)())));
    return polygon;
}

void onClicked(const py::object& button, const py::object& handler) {
    // clicked's checked flag is dropped; the handler runs behind the guard.
    py::object slot = makeCallable(std::string(py::str(handler.attr("__qualname__"_k))), {{"checked", false}},
                                   [handler](Arg<"checked">) { handler(); });
    setGuarded(slot);
    button.attr("clicked"_k).attr("connect"_k)(slot);
}

void replacePoints(const py::object& series, std::size_t n, const std::function<void(double*)>& fill) {
    ReplaceVector native = nativeReplace();
    if (native && py::isinstance(series, xySeriesType())) {
        py::object polygon = polygonOf(n, fill);
        void* target = addressOf(unwrapInstance()(series));
        void* points = addressOf(unwrapInstance()(polygon));
        native(target, points);
        return;
    }
    std::vector<double> xy(2 * n);
    if (n > 0) fill(xy.data());
    py::object QPointF = G("QPointF"_k);
    py::list list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = QPointF(xy[2 * i], xy[2 * i + 1]);
    series.attr("replace"_k)(list);
}

Doubles valuesOf(const py::handle& x) {
    py::object values = py::reinterpret_borrow<py::object>(x);
    if (!py::isinstance<py::array>(values)) {
        if (PyUnicode_Check(x.ptr()) || x.is_none() || !PySequence_Check(x.ptr()))
            refuseType("x", "must be an array of samples", x);
        values = arrayOf(values, "x", "an array of samples of one shape");
    }
    const auto ndim = values.attr("ndim"_k).cast<long long>();
    if (ndim == 2) {
        if (values.attr("shape"_k)[py::int_(1)].cast<long long>() == 0)
            refuseValue("x", "must have a column 0 when it has two dimensions", x);
        values = values[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
    } else if (ndim != 1) {
        refuseValue("x", "must have one dimension, or two with samples as rows", x);
    }
    Doubles v = samples(values, "x");
    requireFinite(v, static_cast<std::size_t>(v.size()), "x", x);
    return v;
}

void drawLineRuns(const py::object& painter, const std::vector<double>& lines, const std::vector<PenRun>& runs) {
    // QPainter::setPen(const QPen&) and drawLines(const QLineF*, int): a
    // pen and lines as plain memory, four doubles a line.
    static const SetPen setPen = qtEntry<SetPen>("libQt5Gui.so.5", "_ZN8QPainter6setPenERK4QPen");
    static const DrawLines draw = qtEntry<DrawLines>("libQt5Gui.so.5", "_ZN8QPainter9drawLinesEPK6QLineFi");
    py::object QPen = G("QPen"_k);
    const bool native = setPen && draw && py::type::of(painter).is(G("QPainter"_k));
    py::handle unwrap = unwrapInstance();
    void* target = native ? addressOf(unwrap(painter)) : nullptr;
    for (const PenRun& run : runs) {
        if (!py::isinstance(run.pen, QPen)) refuseType("pen", "must be a QPen", run.pen);
        const double* l = lines.data() + 4 * run.first;
        if (native) {
            setPen(target, addressOf(unwrap(run.pen)));
            draw(target, l, static_cast<int>(run.count));
            continue;
        }
        painter.attr("setPen"_k)(run.pen);
        for (std::size_t i = 0; i < run.count; ++i, l += 4)
            painter.attr("drawLine"_k)(G("QLineF"_k)(l[0], l[1], l[2], l[3]));
    }
}

Curve curveOf(const py::handle& t, const py::handle& x) {
    Curve c{Doubles(), valuesOf(x)};
    c.t = samplesAtLeast(t, "t", static_cast<long long>(c.n()), "len(x)");
    requireFinite(c.t, c.n(), "t", t);
    return c;
}

void checkCurveOf(const py::object& t, const py::object& x) { curveOf(t, x); }

void checkSteppedCurve(const py::object& dx, const py::object& x) { curveOf(abscissas(dx, x), x); }

void requireLimits(std::initializer_list<std::pair<py::handle, const char*>> limits) {
    for (auto [v, name] : limits) finiteNumber(v, name);
}

py::object abscissas(const py::handle& dx, const py::handle& x) {
    // The abscissas become floats for Qt: dx as one too, so that an int
    // beyond numpy's 64 bits steps as its float does.
    const double step = finiteNumber(dx, "dx");
    if (PyUnicode_Check(x.ptr()) || !PySequence_Check(x.ptr())) refuseType("x", "must be an array of samples", x);
    return G("np"_k).attr("arange"_k)(py::len(x)) * py::float_(step);
}

void makeChart(const py::object& self) {
    py::object cv = G("QChartView"_k)();
    self.attr("cv"_k) = cv;
    py::object ct = cv.attr("chart"_k)();
    self.attr("ct"_k) = ct;
    ct.attr("legend"_k)().attr("hide"_k)();
    py::object align = G("Qt"_k).attr("AlignmentFlag"_k);
    py::object X = G("QValueAxis"_k)();
    py::object Y = G("QValueAxis"_k)();
    self.attr("X"_k) = X;
    self.attr("Y"_k) = Y;
    ct.attr("addAxis"_k)(X, align.attr("AlignBottom"_k));
    ct.attr("addAxis"_k)(Y, align.attr("AlignLeft"_k));
}

void makeContainer(const py::object& self, const py::object& win, const Geometry& g) {
    py::object wdi = G("QWidget"_k)(win);
    self.attr("wdi"_k) = wdi;
    place(wdi, g);
    py::object lay = G("QVBoxLayout"_k)(wdi);
    self.attr("lay"_k) = lay;
    lay.attr("setContentsMargins"_k)(0, 0, 0, 0);
    lay.attr("addWidget"_k)(self.attr("cv"_k));
}

namespace {

void storeLimits(const py::object& self, const py::object& lo, const py::object& hi, const char* a, const char* b,
                 py::handle axis) {
    const double l = finiteNumber(lo, a), h = finiteNumber(hi, b);
    self.attr(key(a)) = lo;
    self.attr(key(b)) = hi;
    if (l != h) self.attr(axis).attr("setRange"_k)(l, h);
}

}  // namespace

void addLimitSetters(Class& c) {
    c.def("setXlim", {"self", "t1", "t2"},
          [](Self self, Arg<"t1"> t1, Arg<"t2"> t2) { storeLimits(self, t1, t2, "t1", "t2", "X"_k); });
    c.def("setYlim", {"self", "x1", "x2"},
          [](Self self, Arg<"x1"> x1, Arg<"x2"> x2) { storeLimits(self, x1, x2, "x1", "x2", "Y"_k); });
}

ChartColours chartColours(const py::handle& c1, const py::handle& c2, const py::handle& c3) {
    ChartColours c;
    c.c1 = colourOf(c1, "c1");
    c.c2 = colourOf(c2, "c2");
    c.c3 = colourOf(c3, "c3");
    c.style = py::str("background-color :") + py::reinterpret_borrow<py::object>(c1);
    return c;
}

void applyChartColours(const py::object& self, const ChartColours& c) {
    self.attr("cv"_k).attr("setStyleSheet"_k)(c.style);
    py::object ct = self.attr("ct"_k);
    ct.attr("setBackgroundBrush"_k)(G("QBrush"_k)(c.c1));
    ct.attr("setBackgroundPen"_k)(G("QPen"_k)(c.c1));
    py::object X = self.attr("X"_k), Y = self.attr("Y"_k);
    X.attr("setGridLineColor"_k)(c.c2);
    Y.attr("setGridLineColor"_k)(c.c2);
    X.attr("setLinePenColor"_k)(c.c3);
    X.attr("setLabelsColor"_k)(c.c3);
    Y.attr("setLabelsColor"_k)(c.c3);
    Y.attr("setLinePenColor"_k)(c.c3);
}

// A colour text QColor reads: a str, and a colour that exists.
py::object colourOf(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a colour text", v);
    py::object colour = G("QColor"_k)(v);
    if (!truthy(colour.attr("isValid"_k)())) refuseValue(name, "must be a colour that QColor knows", v);
    return colour;
}

py::object overlayButton(const py::object& win, const char* text, int x, int y, const py::object& handler) {
    py::object button = G("QPushButton"_k)(win);
    button.attr("setText"_k)(text);
    button.attr("setGeometry"_k)(x, y, 20, 20);
    onClicked(button, handler);
    return button;
}

}  // namespace zuvo::qt
