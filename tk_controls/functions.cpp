// Number formatting, figure-to-image, the text window and the button factory.
#include "functions.hpp"

#include "charts.hpp"
#include "control_frame.hpp"
#include "frame.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineFig2Image() {
    def("fig2Image", {"fig"}, [](Arg<"fig"> fig) { return charts::figureImage(fig); });
}

void defineFloatCut() {
    def("floatCut", {"x", {"n", 2}}, [](Arg<"x"> x, Arg<"n"> n) {
        const int digits = choiceOf(n, 1, 6, "n", "must be 1 to 6");
        if (digits < 0) refuseValue("n", "must be 1 to 6", n);
        // A complex value formats to a text float() cannot read back.
        refuseUnreal(x, "x");
        std::string spec = "." + std::to_string(digits) + "g";
        PyObject* text = PyObject_Format(x.ptr(), py::str(spec).ptr());
        if (!text) {
            // What format() refuses: a kind with no "g" format, a text.
            py::error_already_set e;
            if (e.matches(PyExc_TypeError)) refuseType("x", "must be a number", x);
            if (e.matches(PyExc_ValueError)) refuseValue("x", "must be a number", x);
            throw e;
        }
        return py::float_(py::reinterpret_steal<py::object>(text));
    });
}

py::object openTextWindow(const py::object& master, const py::object& t, const py::object& w, const py::object& h,
                          const py::object& d) {
    // A window beyond the screen's 16-bit range ends the process in X.
    const long long wide = screenLines(w, "w"), high = screenLines(h, "h");
    const py::str title = tkText(t), shown = tkText(d);
    py::object top = master.is_none() ? G("tk"_k).attr("Toplevel"_k)() : G("tk"_k).attr("Toplevel"_k)(master);
    top.attr("title"_k)(title);
    top.attr("geometry"_k)(std::to_string(wide) + "x" + std::to_string(high));
    py::object bar = G("Scrollbar"_k)(top, "orient"_a = G("VERTICAL"_k));
    py::object text = G("Text"_k)(top, "yscrollcommand"_a = bar.attr("set"_k), "font"_a = 12, "state"_a = "normal",
                                  "relief"_a = G("GROOVE"_k));
    bar.attr("pack"_k)("side"_a = G("RIGHT"_k), "fill"_a = G("Y"_k));
    bar.attr("config"_k)("command"_a = text.attr("yview"_k));
    text.attr("pack"_k)("fill"_a = G("BOTH"_k), "expand"_a = 1);
    text.attr("insert"_k)(G("INSERT"_k), shown);
    return top;
}

// Opens the text window and runs its event loop until that loop ends.
void defineTextWindow() {
    def("textWindow", {"t", "w", "h", "d"}, [](Arg<"t"> t, Arg<"w"> w, Arg<"h"> h, Arg<"d"> d) {
        openTextWindow(py::none(), t, w, h, d).attr("mainloop"_k)();
        return py::int_(1);
    });
}

void defineInsertButton() {
    def("insertButton", {"win", "x0", "y0", "w", "h", "bg1", "fg1", "data", "fun"},
        [](Arg<"win"> win, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h, Arg<"bg1"> bg1, Arg<"fg1"> fg1,
           Arg<"data"> data, Arg<"fun"> fun) {
            // The place, the colours and the command are checked before the
            // button exists (a place Tk cannot take would otherwise reach it
            // unchecked). A parent that is no window and a colour Tk does
            // not know are refused as the AttributeError and the TclError
            // that creating the button raised, too.
            refusedAlsoAs(PyExc_AttributeError, PyExc_TypeError, [&] { requireWindow(win, "win"); });
            for (auto [v, name] : {std::pair<const py::object&, const char*>{x0, "x0"}, {y0, "y0"}, {w, "w"}, {h, "h"}})
                requireNumber(v, name);
            scaleGeometry(x0, y0, w, h, py::int_(1), py::int_(1));
            refusedAlsoAs(G("tk"_k).attr("TclError"_k).ptr(), PyExc_ValueError,
                          [&] { requireTkColours(win, {{bg1, "bg1"}, {fg1, "fg1"}}); });
            // What bind takes: a function, a Tcl script, or nothing.
            if (!fun.is_none() && !PyCallable_Check(fun.ptr()) && !PyUnicode_Check(fun.ptr()))
                refuseType("fun", "must be a function to call on a click", fun);
            py::object b = G("Button"_k)(win, "bg"_a = tkText(bg1), "fg"_a = tkText(fg1), "font"_a = "bold",
                                         "text"_a = tkText(data));
            b.attr("place"_k)("x"_a = x0, "y"_a = y0, "width"_a = w, "height"_a = h);
            b.attr("bind"_k)("<Button-1>", fun);
            return b;
        });
}

}  // namespace zuvo::tk
