// A text display: a horizontal Tk label, or text turned 90 degrees on a
// canvas (form d = 1) that reads from bottom to top.
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

py::object labelFont(const py::object& size) { return py::make_tuple("微软雅黑", size); }

// The vertical text sits (w - fsize)/4 right of the canvas's centre line.
void drawVertical(const py::object& self, const py::object& canvas, const Geometry& g, const py::object& fs) {
    py::int_ two(2), four(4);
    canvas.attr("create_text"_k)(g.w / two + (g.w - fs) / four, g.h / two, "text"_a = tkText(self.attr("data"_k)),
                                 "angle"_a = 90, "fill"_a = tkText(self.attr("fg"_k)), "font"_a = labelFont(fs));
}

bool horizontal(const py::object& self) { return pyEquals(self.attr("d"_k), 0); }

// Shows a text in whichever form the label has.
void show(const py::object& self, const py::object& value) {
    const py::str text = tkText(value);
    if (horizontal(self))
        self.attr("ax"_k).attr("configure"_k)("text"_a = text);
    else
        self.attr("canvas"_k).attr("itemconfigure"_k)("all", "text"_a = text);
}

}  // namespace

void defineZuLabel() {
    Class c("ZuLabel");
    c.def("__init__", frameParams({{"cb", "#bbeeff"}, {"cf", "#000000"}, {"txt", "Label"}, {"fsize", 12}, {"d", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"d"> d) {
              const py::object& self = f.self;
              horizontalForm(d);
              const TextLook look = textControl(f, cb, cf, txt, fsize);
              self.attr("d"_k) = d;
              self.attr("fsize"_k) = fsize;
              if (horizontal(self)) {
                  py::object ax =
                      G("tk"_k).attr("Label"_k)(f.win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = look.text,
                                                "justify"_a = G("tk"_k).attr("CENTER"_k));
                  self.attr("ax"_k) = ax;
                  ax.attr("configure"_k)("font"_a = labelFont(look.fsize));
                  place(ax, look.g);
              } else {
                  py::object canvas = G("tk"_k).attr("Canvas"_k)(f.win, "width"_a = look.g.w, "height"_a = look.g.h,
                                                                 "bg"_a = look.bg, "highlightbackground"_a = look.bg);
                  self.attr("canvas"_k) = canvas;
                  canvas.attr("place"_k)("x"_a = look.g.x0, "y"_a = look.g.y0);
                  drawVertical(self, canvas, look.g, look.fsize);
              }
          });
    // The text is formatted before anything is stored, so a value that is no
    // number leaves the label as it was.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::str shown = formatG6(v, "v");
        py::str data = tkText(v);
        self.attr("v"_k) = v;
        self.attr("data"_k) = data;
        show(self, shown);
    });
    // The label's number: any text that float() reads (2.5, -3, 1e3), else
    // -1.
    c.def("getValueSingle", {"self"}, [](Self self) -> py::object {
        py::object data = self.attr("data"_k);
        // A label given a number as its text has no digits to read: the
        // error a missing text method gives, and the vocabulary's TypeError.
        if (!py::isinstance<py::str>(data))
            refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), "the label's data", "must be a text", data);
        PyObject* f = PyNumber_Float(data.ptr());
        if (!f) {
            if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
            PyErr_Clear();
            return py::int_(-1);
        }
        return py::reinterpret_steal<py::object>(f);
    });
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::str text = tkText(v);
        self.attr("data"_k) = v;
        show(self, text);
    });
    addGetter(c, "getValueString", "data"_k);
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        if (horizontal(self)) {
            place(self.attr("ax"_k), g);
            return;
        }
        // The vertical text grows with the width: a size X cannot draw is
        // refused before the canvas moves.
        const py::int_ fs(fontSize(py::int_(py::object(self.attr("fsize"_k)) * rx), "the scaled font size"));
        py::object canvas = self.attr("canvas"_k);
        place(canvas, g);
        canvas.attr("delete"_k)("all");
        drawVertical(self, canvas, g, fs);
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<formatG6>}, {"setValueString", Pending::Newest}});
}

}  // namespace zuvo::tk
