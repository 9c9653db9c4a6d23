// A button that opens the open-file dialog, filtered by one extension, and
// sends the path the user accepts; a cancelled dialog sends nothing.
#include "controls.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"
#include "text_controls.hpp"

namespace zuvo::qt {

void defineZuFileBut() {
    Class c("ZuFileBut");
    auto ports = c.ports();
    c.def("__init__",
          frameParams(
              {{"cb", "#006644"}, {"cf", "#ffffff"}, {"txt", "File"}, {"ext", "jpg"}, {"fSize", 11}, {"val", 101}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"ext"> ext, Arg<"fSize"> fSize,
                  Arg<"val"> val) {
              const TextLook look = checkText(f, txt, fSize);
              requireText(ext, "ext");
              storePlainButton(f, look, cb, cf, val, txt);
              f.self.attr("ext"_k) = ext;
              ports.open(f.self);
              makePlainButton(f.self, f, look, txt, "ZuFileBut");
          });
    c.def("setInner", {"self"}, [](Self self) {
        // `ext` is read at every click: a script may change the filter.
        const py::object ext = self.attr("ext"_k);
        requireText(ext, "ext");
        const py::str filter = py::str("指定类型文件 (*.") + ext + py::str(");;All Files (*)");
        const py::tuple chosen = G("QFileDialog"_k).attr("getOpenFileName"_k)(py::none(), "选择文件", "", filter);
        // Both parts are empty when the user cancels.
        if (!truthy(chosen[1])) return;
        const py::object path = chosen[0];
        deliver(self, "callBack"_k, path);
    });
    c.port("addCallBackString", "callBack");
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    guardHandlers(cls, {"setInner"});
}

}  // namespace zuvo::qt
