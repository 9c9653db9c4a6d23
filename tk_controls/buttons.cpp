// The push button and the image button: every release reports the fixed
// number `v`. Both report on "<ButtonRelease-1>" rather than a button
// command, so a release after the pointer has left still reports and the
// keyboard reports nothing.
#include "controls.hpp"
#include "pictures.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

constexpr auto reportConstant = [](Self self, Arg<"event">) { deliverAttr(self, "callBack"_k, "v"_k); };

// The opened picture stretched to w by h, and its Tk photo image.
std::pair<py::object, py::object> shownImage(const py::object& opened, const Geometry& g, py::object filter) {
    py::object size = py::make_tuple(g.w, g.h);
    py::object shown = filter.is_none() ? opened.attr("resize"_k)(size) : opened.attr("resize"_k)(size, filter);
    py::object photo = G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = shown);
    return {shown, photo};
}

void showImage(const py::object& self, const py::object& opened, const Geometry& g, py::object filter) {
    auto [shown, photo] = shownImage(opened, g, std::move(filter));
    self.attr("pilImage1"_k) = shown;
    self.attr("img"_k) = photo;
}

}  // namespace

void defineZuButton() {
    Class c("ZuButton");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Button"}, {"fsize", 12}, {"val", 101}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"val"> val) {
              const py::object& self = f.self;
              const TextLook look = textControl(f, cb, cf, txt, fsize);
              self.attr("v"_k) = val;
              ports.open(self);
              mount(self, G("tk"_k).attr("Button"_k)(f.win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = look.text),
                    look.fsize, look.g);
              self.attr("ax"_k).attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, reportConstant);
    c.port("addCallBackSingle", "callBack");
    addResize(c);
    c.finish();
}

void defineZuIcon() {
    Class c("ZuIcon");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"filename", "imgs/a1.png"}, {"val", 103}}),
          [ports](Frame f, Arg<"filename"> filename, Arg<"val"> val) {
              const py::object& self = f.self;
              // Read before anything is stored: a file that cannot be shown
              // leaves no half-made icon.
              Geometry g = f.scaled();
              py::object opened = pictures::openFile(filename, "filename");
              f.store(g);
              self.attr("v"_k) = val;
              self.attr("data"_k) = filename;
              ports.open(self);
              self.attr("pilImage"_k) = opened;
              showImage(self, opened, g, py::none());
              py::object ax = G("tk"_k).attr("Label"_k)(f.win, "image"_a = self.attr("img"_k));
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, reportConstant);
    c.port("addCallBackSingle", "callBack");
    // Always re-sampled from the picture as opened, so repeated resizes do
    // not degrade it; a size the image library refuses leaves the label as it
    // was.
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        showImage(self, self.attr("pilImage"_k), g, G("Image"_k).attr("LANCZOS"_k));
        py::object ax = self.attr("ax"_k);
        ax.attr("config"_k)("image"_a = self.attr("img"_k));
        place(ax, g);
    });
    c.finish();
}

}  // namespace zuvo::tk
