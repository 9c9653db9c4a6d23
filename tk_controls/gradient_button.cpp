// A push button drawn on a canvas: a rounded face shaded from top to bottom
// (the module's drawGradientRoundRect, looked up when drawn) under a
// caption. A left-button release anywhere on the canvas sends the button's
// fixed number to its consumers.
//
// A redraw makes the new face and caption before it deletes the old ones,
// so a failure leaves the old picture. A face less than one pixel high or
// wide is left out (the gradient needs at least one row, and a narrower
// face would turn its rounded rows inside out); the caption always stays.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

struct Picture {
    py::list face;
    py::object caption;
};

// The face and the caption for a canvas of w by h, from the stored
// attributes; what was drawn is deleted again when a later step fails.
Picture drawPicture(const py::object& self, const Geometry& g) {
    py::object ax = self.attr("ax"_k);
    const Canvas cv(ax);
    const py::object cf = tkText(self.attr("cf"_k)), txt = tkText(self.attr("txt"_k));
    const py::int_ fs(fontSize(self.attr("fsize"_k), "fsize"));
    const py::int_ two(2);
    py::object faceW = g.w - two, faceH = g.h - two;
    Picture p;
    if (faceW >= py::int_(1) && faceH >= py::int_(1))
        p.face = G("drawGradientRoundRect"_k)(ax, 1, 1, faceW, faceH, self.attr("cb1"_k), self.attr("cb2"_k),
                                              self.attr("r"_k), 1);
    try {
        p.caption = cv.create("text", g.w / two, g.h / two, "-text", txt, "-fill", cf, "-font", labelFont(fs, false));
    } catch (...) {
        cv.remove({p.face});
        throw;
    }
    return p;
}

void show(const py::object& self, const Picture& p) {
    self.attr("axx"_k) = p.face;
    self.attr("tt"_k) = p.caption;
}

}  // namespace

void defineZuGButton() {
    Class c("ZuGButton");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb1", "#00aacc"},
                       {"cb2", "#eeee00"},
                       {"cf", "#000000"},
                       {"R", 10},
                       {"txt", "GButton"},
                       {"fsize", 12},
                       {"val", 102}}),
          [ports](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf"> cf, Arg<"R"> R, Arg<"txt"> txt, Arg<"fsize"> fsize,
                  Arg<"val"> val) {
              const py::object &self = f.self, &win = f.win;
              colourText(cb1, "cb1");
              colourText(cb2, "cb2");
              requireTkColour(win, cf, "cf");
              integer(R, "R");
              fontSize(fsize, "fsize");
              tkText(txt);
              const Geometry g = f.scaled();
              py::object bg = win.attr("cget"_k)("bg");
              f.store(g);
              self.attr("v"_k) = val;
              self.attr("txt"_k) = txt;
              self.attr("cf"_k) = cf;
              self.attr("cb1"_k) = cb1;
              self.attr("cb2"_k) = cb2;
              self.attr("r"_k) = R;
              self.attr("fsize"_k) = fsize;
              py::object ax = makeCanvas(self, win, bg, g, false);
              ports.open(self);
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("mouseUp"_k));
              show(self, drawPicture(self, g));
          });
    c.def("mouseUp", {"self", "event"}, [](Self self, Arg<"event">) { deliverAttr(self, "callBack"_k, "v"_k); });
    c.port("addCallBackSingle", "callBack");
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        const Picture p = drawPicture(self, g);
        Canvas::of(self).remove({self.attr("tt"_k), self.attr("axx"_k)});
        show(self, p);
        place(self.attr("ax"_k), g);
    });
    c.finish();
}

}  // namespace zuvo::tk
