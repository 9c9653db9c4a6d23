// Scaled spectrogram and its drawing as a waterfall of offset filled layers.
#include "signal_functions.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zuvo::dsp {

using namespace pybind11::literals;

namespace {

// SciPy refuses segments that overlap by a whole segment or more, the
// segment cut to the signal where the signal is shorter ("noverlap must be
// less than nperseg"): said here in the parameters' own names. Values it
// reads otherwise, or refuses for other reasons, are left to its checks.
void requireOverlap(const py::handle& y, const py::handle& nft, const py::handle& ovl) {
    if (!(nft.is_none() || isRealNumber(nft)) || !isRealNumber(ovl)) return;
    // No segment length is SciPy's default one.
    const double segment = nft.is_none() ? 256.0 : std::trunc(number(nft, "nft"));
    const double overlap = std::trunc(number(ovl, "ovl"));
    if (!std::isfinite(segment) || !std::isfinite(overlap) || segment < 1) return;
    py::tuple shape = G("np"_k).attr("shape"_k)(y);
    if (shape.empty() || toInt(G("np"_k).attr("size"_k)(y)) == 0) return;
    const double samples = toFloat(shape[shape.size() - 1]);
    if (overlap < std::min(segment, samples)) return;
    if (samples < segment)
        refuse(PyExc_ValueError, "ovl must be less than the segment length, nft cut to the " +
                                     std::to_string(static_cast<long long>(samples)) + " samples of y, got " +
                                     shortRepr(ovl));
    refuseValue("ovl",
                nft.is_none() ? "must be less than SciPy's default segment of 256 samples (nft = None)"
                              : "must be less than nft = " + shortRepr(nft),
                ovl);
}

// SciPy reads the overlap with int(): a text of digits is its to read, and
// what int() refuses (another text, NaN, an infinity) is refused here in
// the class int() raises for it. A number whose own int() fails (its
// __int__ or __index__ raises) is taken as any failing own conversion is.
void requireScipyOverlap(const py::handle& ovl) {
    const char* must = "must be an integer or a text of one";
    if (PyUnicode_Check(ovl.ptr())) {
        PyObject* i = PyNumber_Long(ovl.ptr());
        if (!i) {
            if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
            PyErr_Clear();
            refuseValue("ovl", must, ovl);
        }
        Py_DECREF(i);
        return;
    }
    const double d = number(ovl, "ovl");
    if (std::isnan(d)) refuseValue("ovl", "must be a finite number", ovl);
    if (std::isinf(d)) refuseAs(overflowValueError(), "ovl", "must be a finite number", ovl);
    PyObject* i = PyNumber_Long(ovl.ptr());
    if (!i) ownConversionFailed(ovl, py::error_already_set());
    Py_DECREF(i);
}

// A colour for matplotlib, checked before anything is drawn: a text or a
// sequence it cannot read is a wrong value, anything else a wrong kind.
void requirePlotColour(const py::handle& v, const char* name) {
    py::object colors = py::module_::import("matplotlib.colors");
    if (truthy(colors.attr("is_color_like"_k)(v))) return;
    const bool sequence = py::isinstance<py::str>(v) || py::isinstance<py::sequence>(v) || py::hasattr(v, "ndim"_k);
    (sequence ? refuseValue : refuseType)(name, "must be a colour, such as '#0077dd'", v);
}

// The waterfall's data, checked before the axes change: frequencies f for
// the rows of Amp, times t for its columns.
void requireWaterfall(const py::handle& f, const py::handle& t, const py::handle& amp) {
    py::object np = G("np"_k);
    requireNumbers(f, "f");
    requireNumbers(t, "t");
    requireNumbers(amp, "Amp");
    if (pyEquals(np.attr("ndim"_k)(t), 0)) refuseType("t", "must be an array of times", t);
    if (pyEquals(np.attr("ndim"_k)(amp), 0)) refuseType("Amp", "must be a two-dimensional array of amplitudes", amp);
    py::tuple shape = np.attr("shape"_k)(amp);
    if (shape.size() != 2)
        refuse(indexValueError(),
               "Amp must be a two-dimensional array of amplitudes, got one of shape " + std::string(py::str(shape)));
    const auto times = py::len(t);
    if (shape[1].cast<std::size_t>() < times)
        refuse(indexValueError(), "Amp must hold a column for each of the " + std::to_string(times) +
                                      " times of t, got " + std::string(py::str(shape[1])));
    const auto rows = shape[0].cast<std::size_t>();
    if (!pyEquals(np.attr("ndim"_k)(f), 0) && np.attr("size"_k)(f).cast<std::size_t>() != rows)
        refuse(PyExc_ValueError, "f must hold one frequency for each of the " + std::to_string(rows) +
                                     " rows of Amp, got " + std::string(py::str(np.attr("size"_k)(f))));
    // The drawing takes the largest frequency and time and the amplitudes'
    // range: numpy has none of an empty array.
    if (rows == 0 || shape[1].cast<std::size_t>() == 0) refuseValue("Amp", "must hold at least one amplitude", amp);
    if (np.attr("size"_k)(f).cast<std::size_t>() == 0) refuseValue("f", "must hold at least one frequency", f);
    if (times == 0) refuseValue("t", "must hold at least one time", t);
}

}  // namespace

void defineSpectgram() {
    def("spectgram", {"y", "Fs", {"nft", 1024}, {"ovl", 128}, {"m", 0}},
        [](Arg<"y"> y, Arg<"Fs"> Fs, Arg<"nft"> nft, Arg<"ovl"> ovl, Arg<"m"> m) {
            requireNumbers(y, "y");
            // SciPy reads y's shape: what has none (a number, a list) is
            // refused as the AttributeError reading it raised.
            if (!py::hasattr(y, "shape"_k))
                refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), "y", "must be an array of real samples", y);
            refuseArrayForNumber(Fs, "Fs", "must be a real number");
            const py::object fs = spectralRate(Fs);
            // None is SciPy's own default segment: handed on as it is.
            if (!nft.is_none()) requireScipyCount(nft, "nft", 1);
            if (!ovl.is_none()) requireScipyOverlap(ovl);
            const int scale = choiceOf(m, 0, 2, "m");
            requireOverlap(y, nft, ovl);
            py::tuple r =
                G("signal"_k)
                    .attr("spectrogram"_k)(y, fs, "nperseg"_a = nft, "noverlap"_a = ovl, "scaling"_a = "spectrum");
            py::object ff = r[0], tt = r[1], sxx = r[2];
            sxx = sxx * py::float_(1.2061);
            py::object np = G("np"_k);
            if (scale == 1) sxx = np.attr("sqrt"_k)(sxx);
            if (scale == 2) sxx = py::int_(2) * np.attr("log10"_k)(sxx);
            return py::make_tuple(ff, tt, sxx);
        });
}

// Layer i (time column i) is drawn from the last column to the first, so the
// front layer covers those behind it; its baseline rises with i and it shifts
// right with i. The arithmetic stays on the interpreter's numbers, so numpy's
// rules (a flat matrix gives an infinite scale with a warning) hold.
void definePlotWaterfall() {
    def("plotWaterfall",
        {"f",
         "t",
         "Amp",
         {"ax", G("plt"_k)},
         {"flow", 0},
         {"fhigh", 0},
         {"xDist", 0.1},
         {"yDist", 0.2},
         {"zDist", 0.1},
         {"bg", "#ffffff"},
         {"fg", "#0077dd"}},
        [](Arg<"f"> f, Arg<"t"> t, Arg<"Amp"> amp, Arg<"ax"> ax, Arg<"flow"> flowArg, Arg<"fhigh"> fhighArg,
           Arg<"xDist"> xDistArg, Arg<"yDist"> yDistArg, Arg<"zDist"> zDistArg, Arg<"bg"> bg, Arg<"fg"> fg) {
            requireWaterfall(f, t, amp);
            const py::object flow = plainNumber(flowArg, "flow"), fhigh = plainNumber(fhighArg, "fhigh");
            const py::object xDist = plainNumber(xDistArg, "xDist"), yDist = plainNumber(yDistArg, "yDist");
            const py::object zDist = plainNumber(zDistArg, "zDist");
            requirePlotColour(bg, "bg");
            requirePlotColour(fg, "fg");
            py::object np = G("np"_k);
            py::object zero = py::int_(0), one = py::int_(1);

            py::object v1 = np.attr("max"_k)(f);
            ax.attr("xlim"_k)(zero, v1);
            if (!flow.equal(fhigh)) ax.attr("xlim"_k)(flow, fhigh);
            py::object vt = np.attr("max"_k)(t);
            ax.attr("ylim"_k)(zero, vt);
            py::object vv1 = np.attr("min"_k)(amp), vv2 = np.attr("max"_k)(amp);
            py::object K = vt / (vv2 - vv1);
            ax.attr("yticks"_k)(py::list());
            py::object axes = G("plt"_k).attr("gca"_k)();
            for (const char* side : {"bottom", "left", "top", "right"})
                axes.attr("spines"_k)[side].attr("set_visible"_k)(false);

            // The fill colour goes in as the layer's colour cycle: given as
            // `color`, pyplot paints the outline with it too, and the default
            // white layers would vanish on the white axes.
            py::list fill;
            fill.append(bg);
            const auto m = static_cast<long long>(py::len(t));
            py::object M = py::int_(m);
            py::slice all{py::none(), py::none(), py::none()};
            for (long long k = 0; k < m; ++k) {
                py::object i = py::int_(m - 1 - k);
                py::object step = i / M;
                py::object xs = f + v1 * xDist * step;
                py::object column = amp[py::make_tuple(all, i)];
                py::object ys = K * (column - vv1) * zDist + vt * (one - yDist) * step;
                ax.attr("stackplot"_k)(xs, ys, "colors"_a = fill, "edgecolor"_a = fg);
            }

            py::object round = py::module_::import("builtins").attr("round"_k);
            std::string label = "T: 0, " + std::string(py::str(round(vt, 6))) +
                                "     A: " + std::string(py::str(round(vv1, 6))) + ", " +
                                std::string(py::str(round(vv2, 6)));
            ax.attr("xlabel"_k)(label);
        });
}

}  // namespace zuvo::dsp
