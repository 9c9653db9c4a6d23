// A button that lets the user choose a file and hands its path on.
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuFileBut() {
    Class c("ZuFileBut");
    // Captured by the constructor, which opens the ports on each new instance.
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "File"}, {"ext", "jpg"}, {"fsize", 12}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"ext"> ext, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              // The dialog's filter is made from it at every click.
              if (!py::isinstance<py::str>(ext)) refuseType("ext", "must be a text", ext);
              const TextLook look = textControl(f, cb, cf, txt, fsize);
              self.attr("ext"_k) = ext;
              // Stays the empty text until a file is chosen, and that is what getValueString
              // returns.
              self.attr("mfile"_k) = py::str("");
              ports.open(self);
              mount(self, G("tk"_k).attr("Button"_k)(f.win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = look.text),
                    look.fsize, look.g);
              // Bound to the release of the left button, so the dialog opens once the click ends.
              self.attr("ax"_k).attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event">) -> py::object {
        // The filter is read again at every click. With ext "jpg" the dialog offers "jpg files" as
        // "*.jpg" and "all files" as "*.*".
        py::str ext(self.attr("ext"_k));
        py::object chosen =
            G("filedialog"_k)
                .attr("askopenfilename"_k)(
                    "title"_a = "选择文件",
                    "filetypes"_a = py::make_tuple(py::make_tuple(ext + py::str(" files"), py::str("*.") + ext),
                                                   py::make_tuple("all files", "*.*")));
        // A cancelled dialog gives an empty result. It returns 1, keeps the previous mfile and
        // calls nothing.
        if (!truthy(chosen)) return py::int_(1);
        self.attr("mfile"_k) = chosen;
        // The chosen path is stored first, and only then handed to callBack.
        deliverAttr(self, "callBack"_k, "mfile"_k);
        return py::none();
    });
    addGetter(c, "getValueString", "mfile"_k);
    c.port("addCallBackString", "callBack");
    addResize(c);
    c.finish();
}

}  // namespace zuvo::tk
