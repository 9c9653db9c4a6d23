// Scaled spectrogram and its drawing as a waterfall of offset filled layers.
#include "lib_d.hpp"

#include <string>

namespace zuvo::dsp {

using namespace pybind11::literals;

void defineSpectgram() {
    def("spectgram", {"y", "Fs", {"nft", 1024}, {"ovl", 128}, {"m", 0}}, [](Args& a) {
        py::tuple r = G("signal"_k).attr("spectrogram"_k)(a[0], a[1], "nperseg"_a = a[2], "noverlap"_a = a[3],
                                                      "scaling"_a = "spectrum");
        py::object ff = r[0], tt = r[1], sxx = r[2];
        sxx = sxx * py::float_(1.2061);
        py::object np = G("np"_k);
        if (pyEquals(a[4], 1)) sxx = np.attr("sqrt"_k)(sxx);
        if (pyEquals(a[4], 2)) sxx = py::int_(2) * np.attr("log10"_k)(sxx);
        return py::make_tuple(ff, tt, sxx);
    });
}

// Layer i (time column i) is drawn from the last column to the first, so the
// front layer covers those behind it; its baseline rises with i and it shifts
// right with i. The arithmetic stays on the interpreter's numbers, so numpy's
// rules (a flat matrix gives an infinite scale with a warning) hold.
void definePlotWaterfall() {
    def("plotWaterfall",
        {"f", "t", "Amp", {"ax", G("plt"_k)}, {"flow", 0}, {"fhigh", 0}, {"xDist", 0.1}, {"yDist", 0.2},
         {"zDist", 0.1}, {"bg", "#ffffff"}, {"fg", "#0077dd"}},
        [](Args& a) {
            py::object f = a[0], t = a[1], amp = a[2], ax = a[3];
            py::object flow = a[4], fhigh = a[5], xDist = a[6], yDist = a[7], zDist = a[8];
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
            fill.append(a[9]);
            const auto m = static_cast<long long>(py::len(t));
            py::object M = py::int_(m);
            py::slice all{py::none(), py::none(), py::none()};
            for (long long k = 0; k < m; ++k) {
                py::object i = py::int_(m - 1 - k);
                py::object step = i / M;
                py::object xs = f + v1 * xDist * step;
                py::object column = amp[py::make_tuple(all, i)];
                py::object ys = K * (column - vv1) * zDist + vt * (one - yDist) * step;
                ax.attr("stackplot"_k)(xs, ys, "colors"_a = fill, "edgecolor"_a = a[10]);
            }

            py::object round = py::module_::import("builtins").attr("round"_k);
            std::string label = "T: 0, " + std::string(py::str(round(vt, 6))) + "     A: " +
                                std::string(py::str(round(vv1, 6))) + ", " + std::string(py::str(round(vv2, 6)));
            ax.attr("xlabel"_k)(label);
        });
}

}  // namespace zuvo::dsp
