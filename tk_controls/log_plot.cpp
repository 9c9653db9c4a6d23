// ZuSemilogX, ZuSemilogY and ZuLoglog: the line plots' frame with a
// logarithmic horizontal axis, vertical axis, or both. The scales decide
// everything that differs (Traits::horizontal and vertical): how the
// crosshair reads, which button steps apply, which limits the setters
// replace, and the Axes method that draws a curve.
#include "line_plot.hpp"

#include <vector>

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

// What a replace does with the designer's placeholder 0 in place of values:
// store it and draw nothing, or show the empty axes at their scales.
enum class Placeholder { Stored, EmptyFrame };

// Everything that can refuse a curve runs before the picture is touched.
void checkLogData(const py::object& t, const py::object& x, const py::object&, const py::object&) {
    requireCurve(t, x);
    checkSameLength(t, x);
    requireTable(t, x);
    if (py::len(x) == 0) refuseValue("x", "must hold at least one sample", x);
}

void checkCurve(const py::object& self, const py::object& t, const py::object& x) {
    checkLogData(t, x, py::none(), py::none());
    requireFormat(self.attr("cf3"_k), "cf3");
}

py::object drawCurve(const py::object& self, const Traits& tr, const py::object& t, const py::object& x) {
    return self.attr("ax"_k).attr(key(curveCall(tr)))(t, x, self.attr("cf3"_k));
}

struct Kept {
    const Axis* axis;
    Limits pair;
};

// The stored pairs a replace shows again, as the limit setters store them.
// Read before the axes change, so that a stored limit that is no number
// refuses the replace.
std::vector<Kept> keptLimits(const py::object& self, const Traits& tr) {
    std::vector<Kept> kept;
    for (const Axis* axis : {&kHorizontal, &kVertical}) {
        if (!isFixed(self, *axis)) continue;
        py::object lo = self.attr(key(axis->lo)), hi = self.attr(key(axis->hi));
        number(lo, axis->lo);
        number(hi, axis->hi);
        kept.push_back({axis, settable(tr, *axis, lo, hi)});
    }
    return kept;
}

// The curve of the last full replace, where new data may move it in place
// (charts::reusable); else None. A stored pair its axis cannot show is
// left to matplotlib's fit of a fresh curve: drawn anew.
py::object movableCurve(const py::object& self, const Traits& tr, const py::object& ax, const std::vector<Kept>& kept,
                        const py::object& t, const py::object& x, const py::object& mark) {
    if (!charts::plainSeries(t) || !charts::plainSeries(x) || !charts::someFinitePoint(t, x)) return py::none();
    py::object lines = ax.attr("lines"_k);
    if (py::len(lines) != 1) return py::none();
    py::object line = lines[py::int_(0)];
    if (!charts::reusable(ax, line, mark)) return py::none();
    for (const Kept& k : kept) {
        const Scale scale = ruleOf(tr, *k.axis).scale;
        if (scale != Scale::Linear &&
            !kernels::showable(scale, {number(k.pair.lo, k.axis->lo), number(k.pair.hi, k.axis->hi)}))
            return py::none();
    }
    return line;
}

// Clears, shows the stored limits and the curve (or, for a placeholder, the
// empty axes at their scales), and renders once.
void replace(const py::object& self, const Traits& tr, Placeholder placeholder, const py::object& t,
             const py::object& x) {
    const bool empty = isInt(x);
    if (empty && placeholder == Placeholder::Stored) {
        storedOnly(self, t, x);
        return;
    }
    if (!empty) checkCurve(self, t, x);
    const std::vector<Kept> kept = keptLimits(self, tr);

    py::object ax = self.attr("ax"_k);
    // The style the curve is drawn in.
    const py::object mark = py::make_tuple(curveCall(tr), self.attr("cf3"_k), self.attr("cf2"_k));
    py::object line = empty ? py::none() : movableCurve(self, tr, ax, kept, t, x, mark);
    NewData data(self, t, x);
    if (!line.is_none()) {
        // The clear would hand an axis without a shown pair back to
        // matplotlib's fit, also one a button has set since.
        refitAutomatic(self, ax);
        for (const Kept& k : kept) {
            self.attr(key(k.axis->lo)) = k.pair.lo;
            self.attr(key(k.axis->hi)) = k.pair.hi;
            showPair(self, tr, *k.axis, k.pair.lo, k.pair.hi);
        }
        charts::moveCurve(ax, line, t, x);
        ax.attr("autoscale_view"_k)();
        replaced(self);
        data.drawn();
        return;
    }
    ax.attr("clear"_k)();
    for (const Kept& k : kept) {
        self.attr(key(k.axis->lo)) = k.pair.lo;
        self.attr(key(k.axis->hi)) = k.pair.hi;
        showPair(self, tr, *k.axis, k.pair.lo, k.pair.hi);
    }
    if (empty)
        showScales(self, tr);
    else
        drawCurve(self, tr, t, x);
    grid(self);
    py::object lines = ax.attr("lines"_k);
    if (!empty && py::len(lines) == 1 && charts::plainSeries(t) && charts::plainSeries(x))
        charts::markDrawn(lines[py::int_(0)], mark);
    replaced(self);
    data.drawn();
}

// Replaces the lines of the previous fast call only. `curve` is reset before
// anything is drawn, so a drawing that fails leaves no line for the next
// call to remove again.
void replaceFast(const py::object& self, const Traits& tr, const py::object& t, const py::object& x) {
    if (storedOnly(self, t, x)) return;
    checkCurve(self, t, x);
    NewData data(self, t, x);
    py::object previous = self.attr("curve"_k);
    self.attr("curve"_k) = 0;
    if (!isInt(previous)) {
        // A replace since then has cleared them off the axes already.
        for (py::handle line : previous)
            if (!line.attr("axes"_k).is_none()) line.attr("remove"_k)();
    }
    self.attr("curve"_k) = drawCurve(self, tr, t, x);
    self.attr("chart"_k).attr("draw"_k)();
    data.drawn();
}

void addLogPorts(Class& c, const Traits& tr, Placeholder placeholder) {
    c.def("setValue2D", {"self", "t", "x"},
          [&tr, placeholder](Self self, Arg<"t"> t, Arg<"x"> x) { replace(self, tr, placeholder, t, x); });
    c.def("addValue2D", {"self", "t", "x"}, [&tr](Self self, Arg<"t"> t, Arg<"x"> x) {
        checkCurve(self, t, x);
        drawCurve(self, tr, t, x);
        overlaid(self, t, x);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("setValue2D"_k)(sampledFor(checkCurve, self, dx, x), x);
    });
    c.def("addValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("addValue2D"_k)(sampledFor(checkCurve, self, dx, x), x);
    });
    c.def("setValue2DFast", {"self", "t", "x"},
          [&tr](Self self, Arg<"t"> t, Arg<"x"> x) { replaceFast(self, tr, t, x); });
    c.def("setValue2DXFast", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("setValue2DFast"_k)(sampledFor(checkCurve, self, dx, x), x);
    });
}

// A semilog plot keeps its linear axes until its first curve.
void semilogPorts(Class& c, const Traits& tr) { addLogPorts(c, tr, Placeholder::Stored); }
// A log-log plot shows its empty log-log axes from the start.
void loglogPorts(Class& c, const Traits& tr) { addLogPorts(c, tr, Placeholder::EmptyFrame); }

// Only the horizontal limit setter replaces limits of 0 or below, and only
// where its axis is logarithmic; the vertical limits are kept as given.
constexpr AxisRule kLinear{};
constexpr AxisRule kLogHorizontal{Scale::Log, true};
constexpr AxisRule kLogVertical{Scale::Log, false};

// The pop-out draws with the class's curve call, without its limits or
// colours, and pop-outs accumulate.
const Traits kSemilogX{
    .name = "ZuSemilogX",
    .constructor = plainConstructor,
    .ownState = nullptr,
    .ownStateFirst = false,
    .ports = semilogPorts,
    .automatic = fitByLibrary,
    .popOutDraw = "semilogx",
    .closesEarlierPopOuts = false,
    .horizontal = kLogHorizontal,
    .vertical = kLinear,
    .equalLimitsIgnored = true,
    .marginsAtAnySize = true,
    .checks = portChecks<checkLogData>(),
    .replaceCheck = checkCurve,
};

const Traits kSemilogY{
    .name = "ZuSemilogY",
    .constructor = plainConstructor,
    .ownState = nullptr,
    .ownStateFirst = false,
    .ports = semilogPorts,
    .automatic = fitByLibrary,
    .popOutDraw = "semilogy",
    .closesEarlierPopOuts = false,
    .horizontal = kLinear,
    .vertical = kLogVertical,
    .equalLimitsIgnored = true,
    .marginsAtAnySize = true,
    .checks = portChecks<checkLogData>(),
    .replaceCheck = checkCurve,
};

const Traits kLoglog{
    .name = "ZuLoglog",
    .constructor = plainConstructor,
    .ownState = nullptr,
    .ownStateFirst = false,
    .ports = loglogPorts,
    .automatic = fitByLibrary,
    .popOutDraw = "loglog",
    .closesEarlierPopOuts = false,
    .horizontal = kLogHorizontal,
    .vertical = kLogVertical,
    .equalLimitsIgnored = true,
    .marginsAtAnySize = true,
    .checks = portChecks<checkLogData>(),
    .replaceCheck = checkCurve,
};

}  // namespace
}  // namespace zuvo::tk::plot

namespace zuvo::tk {

namespace {

// A replace of data draws its curve anew, without the overlays before it.
// A fast replace takes off only its own last curve, so it replaces nothing,
// and its calls keep that curve for the next one: they still run.
void replacesOverlays(const py::object& cls) {
    for (const char* port : {"setValue2D", "setValue2DX"})
        replacesCalls(cls, port, {"setValue2D", "setValue2DX", "addValue2D", "addValue2DX"}, &replacesWithData);
}

}  // namespace

void defineZuSemilogX() { replacesOverlays(plot::define<plot::kSemilogX>()); }
void defineZuSemilogY() { replacesOverlays(plot::define<plot::kSemilogY>()); }
void defineZuLoglog() { replacesOverlays(plot::define<plot::kLoglog>()); }

}  // namespace zuvo::tk
