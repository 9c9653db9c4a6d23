// Number formatting, figure-to-image, the text window and the button factory.
#include "core.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineFig2Image() {
    def("fig2Image", {"fig"}, [](Args& a) {
        py::object buf = G("io"_k).attr("BytesIO"_k)();
        a[0].attr("savefig"_k)(buf, "format"_a = "png", "dpi"_a = 200);
        buf.attr("seek"_k)(0);
        return G("Image"_k).attr("open"_k)(buf).attr("convert"_k)("RGB");
    });
}

void defineFloatCut() {
    def("floatCut", {"x", {"n", 2}}, [](Args& a) {
        int digits = 0;
        for (int k = 1; k <= 6; ++k)
            if (pyEquals(a[1], k)) digits = k;
        if (digits == 0) throw py::value_error("floatCut: n must be 1 to 6, got " + reprText(a[1]));
        std::string spec = "." + std::to_string(digits) + "g";
        PyObject* text = PyObject_Format(a[0].ptr(), py::str(spec).ptr());
        if (!text) throw py::error_already_set();
        return py::float_(py::reinterpret_steal<py::object>(text));
    });
}

// Opens a window with the text and a scroll bar, and runs its event loop
// until that loop ends.
void defineTextWindow() {
    def("textWindow", {"t", "w", "h", "d"}, [](Args& a) {
        py::object top = G("tk"_k).attr("Toplevel"_k)();
        top.attr("title"_k)(a[0]);
        top.attr("geometry"_k)(py::str(a[1]) + py::str("x") + py::str(a[2]));
        py::object bar = G("Scrollbar"_k)(top, "orient"_a = G("VERTICAL"_k));
        py::object text = G("Text"_k)(top, "yscrollcommand"_a = bar.attr("set"_k), "font"_a = 12, "state"_a = "normal",
                                    "relief"_a = G("GROOVE"_k));
        bar.attr("pack"_k)("side"_a = G("RIGHT"_k), "fill"_a = G("Y"_k));
        bar.attr("config"_k)("command"_a = text.attr("yview"_k));
        text.attr("pack"_k)("fill"_a = G("BOTH"_k), "expand"_a = 1);
        text.attr("insert"_k)(G("INSERT"_k), a[3]);
        top.attr("mainloop"_k)();
        return py::int_(1);
    });
}

void defineInsertButton() {
    def("insertButton", {"win", "x0", "y0", "w", "h", "bg1", "fg1", "data", "fun"}, [](Args& a) {
        py::object b = G("Button"_k)(a[0], "bg"_a = a[5], "fg"_a = a[6], "font"_a = "bold", "text"_a = a[7]);
        b.attr("place"_k)("x"_a = a[1], "y"_a = a[2], "width"_a = a[3], "height"_a = a[4]);
        b.attr("bind"_k)("<Button-1>", a[8]);
        return b;
    });
}

}  // namespace zuvo::tk
