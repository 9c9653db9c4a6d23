// The information button: a "?" in a circle whose press shows a text in a
// window of its own (the module's textWindow, looked up when pressed).
//
// textWindow runs a nested Tk main loop that only ends when the loop is
// told to quit: closing its window alone leaves the press handler waiting
// inside it. The button therefore finds the window textWindow opened and
// ends that loop when the window goes. While it is open, a further press
// brings it to the front instead of nesting one more loop.
#include "controls.hpp"
#include "instrument.hpp"

#include <memory>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Nested loops run by presses of any information button. Each one ends
// with one quit: closing an info window gives that quit while any of them
// runs.
int g_infoLoops = 0;

bool windowExists(const py::object& tkapp, const py::handle& path) {
    return truthy(tkapp.attr("getboolean"_k)(tkapp.attr("call"_k)("winfo", "exists", path)));
}

void bringToFront(const py::object& tkapp, const py::handle& path) {
    py::object call = tkapp.attr("call"_k);
    call("wm", "deiconify", path);
    call("raise", path);
    call("focus", path);
}

// Runs on the first idle moment of the nested loop, when textWindow's
// window exists: the newest top-level child of the root that was not there
// before the press becomes the button's window.
void adoptWindow(const py::object& self, const py::object& root, const py::list& before,
                 const std::shared_ptr<bool>& adopted) {
    py::object toplevel = G("tk"_k).attr("Toplevel"_k);
    py::object found;
    for (auto item : py::dict(root.attr("children"_k))) {
        if (before.contains(item.first) || !py::isinstance(item.second, toplevel)) continue;
        found = py::reinterpret_borrow<py::object>(item.second);
    }
    if (!found) return;
    const py::str path(found);
    self.attr("window"_k) = path;
    *adopted = true;
    found.attr("bind"_k)("<Destroy>", py::cpp_function([self, path](py::object event) {
                             if (!py::str(event.attr("widget"_k)).equal(path)) return;  // one of its children
                             if (py::object(self.attr("window"_k)).equal(path)) self.attr("window"_k) = py::none();
                             if (g_infoLoops > 0) self.attr("ax"_k).attr("quit"_k)();
                         }),
                         "+");
}

}  // namespace

void defineZuInfo() {
    Class c("ZuInfo");
    c.def("__init__", frameParams({"cb1", "cf", "cf1", "txt"}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"txt"> txt) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb1, "cb1"}, {cf, "cf"}, {cf1, "cf1"}});
              const Geometry g = f.scaled();
              py::object bg = win.attr("cget"_k)("bg");
              f.store(g);
              self.attr("txt"_k) = txt;
              // The path of the info window open from this button ("" while
              // its loop starts), or None.
              self.attr("window"_k) = py::none();
              py::object ax = makeCanvas(self, win, bg, g, false);
              const Canvas cv(ax);
              py::object w = g.w, h = g.h;
              cv.create("oval", 2, 2, w - py::int_(4), h - py::int_(4), "-width", 1, "-outline", tkText(cf), "-fill",
                        tkText(cb1));
              cv.create("text", w / py::int_(2), h / py::int_(2), "-text", "?", "-fill", tkText(cf1), "-font",
                        labelFont(py::int_(14), true));
              ax.attr("bind"_k)("<ButtonPress-1>", self.attr("mouseDown"_k));
          });
    c.def("mouseDown", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object ax = self.attr("ax"_k);
        py::object tkapp = ax.attr("tk"_k);
        py::object open = self.attr("window"_k);
        if (!open.is_none()) {
            if (py::len(open) == 0) return;  // its loop is starting
            if (windowExists(tkapp, open)) {
                bringToFront(tkapp, open);
                return;
            }
        }
        py::object root = ax.attr("nametowidget"_k)(".");
        const py::list before(root.attr("children"_k));
        auto adopted = std::make_shared<bool>(false);
        self.attr("window"_k) = py::str("");
        py::object pending = ax.attr("after_idle"_k)(py::cpp_function(
            [self = py::object(self), root, before, adopted] { adoptWindow(self, root, before, adopted); }));
        ++g_infoLoops;
        // After the loop: the window closed (its Destroy cleared `window`),
        // none was found (a textWindow that opens none or no loop), or the
        // loop ended while the window stays open: a quit meant for a loop
        // outside this one, passed on.
        auto settle = [&] {
            --g_infoLoops;
            try {
                ax.attr("after_cancel"_k)(pending);
                py::object path = self.attr("window"_k);
                if (!*adopted) {
                    self.attr("window"_k) = py::none();
                } else if (!path.is_none()) {
                    if (windowExists(tkapp, path))
                        ax.attr("quit"_k)();
                    else
                        self.attr("window"_k) = py::none();
                }
            } catch (py::error_already_set&) {
                // Tk gone with the window: nothing left to settle.
            }
        };
        try {
            G("textWindow"_k)("信息窗口", 600, 400, self.attr("txt"_k));
        } catch (...) {
            settle();
            throw;
        }
        settle();
    });
    c.def("setValueString", {"self", "t"}, [](Self self, Arg<"t"> t) { self.attr("txt"_k) = t; });
    c.finish();
}

}  // namespace zuvo::tk
