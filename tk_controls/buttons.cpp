// The push button and the image button: every release reports the fixed
// number `v`. Both report on "<ButtonRelease-1>" rather than a button
// command, so a release after the pointer has left still reports and the
// keyboard reports nothing.
#include "basic_a.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void reportConstant(Args& a) { deliverAttr(a[0], "callBack", "v"); }

// The opened picture stretched to w by h, and its Tk photo image.
std::pair<py::object, py::object> shownImage(const py::object& opened, const Geometry& g, py::object filter) {
    py::object size = py::make_tuple(g.w, g.h);
    py::object shown = filter.is_none() ? opened.attr("resize"_k)(size) : opened.attr("resize"_k)(size, filter);
    py::object photo = G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = shown);
    return {shown, photo};
}

}  // namespace

void defineZuButton() {
    Class c("ZuButton");
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Button"}, {"fsize", 12}, {"val", 101}}),
          [](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], txt = a[kOwn + 2], fsize = a[kOwn + 3];
              Geometry g = storeGeometry(self, a);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("v"_k) = a[kOwn + 4];
              self.attr("data"_k) = txt;
              self.attr("callBack"_k) = py::list();
              py::object ax = G("tk"_k).attr("Button"_k)(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt);
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", fsize));
              place(ax, g);
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, reportConstant);
    addCallBackPorts(c, true, false);
    addCommonResize(c);
    c.finish();
}

void defineZuIcon() {
    Class c("ZuIcon");
    c.def("__init__", frameParams({{"filename", "imgs/a1.png"}, {"val", 103}}), [](Args& a) {
        auto self = a[0];
        py::object win = a[1], filename = a[kOwn];
        Geometry g = storeGeometry(self, a);
        self.attr("v"_k) = a[kOwn + 1];
        self.attr("data"_k) = filename;
        self.attr("callBack"_k) = py::list();
        py::object opened = G("Image"_k).attr("open"_k)(filename);
        self.attr("pilImage"_k) = opened;
        auto [shown, photo] = shownImage(opened, g, py::none());
        self.attr("pilImage1"_k) = shown;
        self.attr("img"_k) = photo;
        py::object ax = G("tk"_k).attr("Label"_k)(win, "image"_a = photo);
        self.attr("ax"_k) = ax;
        place(ax, g);
        ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
    });
    c.def("setInner", {"self", "event"}, reportConstant);
    addCallBackPorts(c, true, false);
    // Always re-sampled from the picture as opened, so repeated resizes do
    // not degrade it; a size the image library refuses leaves the label as it
    // was.
    c.def("resize", {"self", "rx", "ry"}, [](Args& a) {
        auto self = a[0];
        Geometry g = scaledFromStored(self, a[1], a[2]);
        auto [shown, photo] = shownImage(self.attr("pilImage"_k), g, G("Image"_k).attr("LANCZOS"_k));
        self.attr("pilImage1"_k) = shown;
        self.attr("img"_k) = photo;
        py::object ax = self.attr("ax"_k);
        ax.attr("config"_k)("image"_a = photo);
        place(ax, g);
    });
    c.finish();
}

}  // namespace zuvo::tk
