// The designer's two small modal dialogs: a text entry (`setStringWinX`)
// and a media-to-WAV conversion (`mp3TOWAVWin`). Both are Tk top-level
// windows of fixed size, 100 pixels right of and 200 below their owner,
// kept on top and holding the input grab; their buttons act on the release
// of the left mouse button.
#include "codegen.hpp"
#include "platform.hpp"

namespace zuvo::codegen {

using namespace pybind11::literals;

namespace {

py::object tk() { return G("tk"_k); }

// A window side in pixels, within what X can hold.
long long windowSide(const py::handle& v, const char* name) {
    const long long n = integer(v, name, 1);
    if (n > kScreenMost)
        refuseValue(name, "must be at most " + std::to_string(kScreenMost) + ", the screen's 16-bit range", v);
    return n;
}

// The dialog's look: background, fixed size, placed relative to the owner,
// on top.
void shape(const py::object& top, const py::object& owner, const py::handle& title, long long w, long long h) {
    top.attr("config"_k)("bg"_a = "#cceeee");
    top.attr("title"_k)(tkText(title));
    top.attr("geometry"_k)(std::to_string(w) + "x" + std::to_string(h));
    top.attr("resizable"_k)(false, false);
    const long long x = owner.attr("winfo_x"_k)().cast<long long>();
    const long long y = owner.attr("winfo_y"_k)().cast<long long>();
    top.attr("geometry"_k)("+" + std::to_string(x + 100) + "+" + std::to_string(y + 200));
}

bool viewable(const py::object& w) { return truthy(w.attr("winfo_viewable"_k)()); }

// X grants the grab only to a window that is viewable, and a new top-level
// is mapped only when Tk next gets to its idle work: the dialog waits until
// it is shown, then takes the grab. A dialog that follows an owner that is
// not shown (withdrawn, iconified) is not shown either; it takes the grab
// when it is mapped.
void grabWhenShown(const py::object& top, bool followsOwner, const py::object& owner, const char* qualname) {
    if (!followsOwner || viewable(owner)) {
        top.attr("wait_visibility"_k)();
        top.attr("grab_set"_k)();
        return;
    }
    py::object onMap = makeCallable(qualname, {"event"}, [top](Arg<"event"> event) {
        if (py::getattr(event, "widget"_k, py::none()).is(top)) top.attr("grab_set"_k)();
    });
    top.attr("bind"_k)("<Map>", onMap, "+");
}

py::object button(const py::object& top, const char* caption, int x, int y, int w, int h) {
    py::object b = tk().attr("Button"_k)(top, "text"_a = caption);
    b.attr("place"_k)("x"_a = x, "y"_a = y, "width"_a = w, "height"_a = h);
    return b;
}

void showText(const py::object& entry, const py::handle& text) {
    entry.attr("delete"_k)(0, "end");
    entry.attr("insert"_k)(0, tkText(text));
}

}  // namespace

void requireTkWindow(const py::handle& win, const char* name) {
    if (!py::isinstance(win, tk().attr("Misc"_k))) refuseType(name, "must be a Tk window", win);
}

void defineTextDialog() {
    Class c("setStringWinX");
    // Everything is checked before the window appears: a refused argument
    // leaves no half-built dialog behind.
    c.def("__init__", {"self", "win", "tit", "w", "h", "mStr"},
          [](Self self, Arg<"win"> win, Arg<"tit"> tit, Arg<"w"> w, Arg<"h"> h, Arg<"mStr"> mStr) {
              requireTkWindow(win, "win");
              const long long width = windowSide(w, "w"), height = windowSide(h, "h");
              const py::str text = tkText(mStr);
              tkText(tit);
              self.attr("win"_k) = win;
              // The application's default root is the master, not the owner.
              py::object top = tk().attr("Toplevel"_k)();
              self.attr("top"_k) = top;
              shape(top, win, tit, width, height);
              top.attr("attributes"_k)("-topmost", true);
              py::object bar = tk().attr("Scrollbar"_k)(top, "orient"_a = tk().attr("VERTICAL"_k));
              self.attr("sBar"_k) = bar;
              py::object txt =
                  tk().attr("Text"_k)(top, "yscrollcommand"_a = bar.attr("set"_k), "font"_a = 12, "state"_a = "normal",
                                      "relief"_a = tk().attr("GROOVE"_k), "height"_a = 40, "width"_a = 160);
              self.attr("mTxt"_k) = txt;
              bar.attr("pack"_k)("side"_a = tk().attr("RIGHT"_k), "fill"_a = tk().attr("Y"_k));
              bar.attr("config"_k)("command"_a = txt.attr("yview"_k));
              txt.attr("pack"_k)("side"_a = tk().attr("LEFT"_k), "fill"_a = "both", "expand"_a = true);
              G("colorWin"_k).attr("colorText"_k)(txt);
              txt.attr("delete"_k)("1.0", "end");
              txt.attr("insert"_k)("1.0", text);
              py::object ok = button(top, "确认", static_cast<int>(width - 130), static_cast<int>(height - 30), 60, 26);
              self.attr("ax"_k) = ok;
              ok.attr("bind"_k)("<ButtonRelease-1>", self.attr("onOK"_k));
              py::object cancel =
                  button(top, "取消", static_cast<int>(width - 70), static_cast<int>(height - 30), 60, 26);
              self.attr("ax1"_k) = cancel;
              cancel.attr("bind"_k)("<ButtonRelease-1>", self.attr("onDEL"_k));
              top.attr("transient"_k)(win);
              // Set before the wait for the window: a click while it is being
              // shown is already the user's answer.
              self.attr("Input"_k) = py::str("");
              grabWhenShown(top, true, win, "setStringWinX._grab");
          });
    // The text as the user left it, less the line end Tk keeps after the
    // last line. An empty text reads the same as a cancel.
    c.def("onOK", {"self", "event"}, [](Self self, Arg<"event">) {
        self.attr("Input"_k) = self.attr("mTxt"_k).attr("get"_k)("1.0", "end-1c");
        py::object top = self.attr("top"_k);
        top.attr("grab_release"_k)();
        top.attr("destroy"_k)();
    });
    c.def("onDEL", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object top = self.attr("top"_k);
        top.attr("grab_release"_k)();
        top.attr("destroy"_k)();
    });
    // Runs Tk's events until the window is gone, however it went: by a
    // button or by the window manager's close control (no handler of its
    // own: Tk destroys the window, and the answer stays "").
    c.def("getInput", {"self"}, [](Self self) {
        py::object top = self.attr("top"_k);
        top.attr("wait_window"_k)(top);
        return self.attr("Input"_k);
    });
    c.finish();
}

namespace {

// The default media paths, below `mpath` in the platform's form.
py::str mediaPath(const py::handle& mpath, const char* file) {
    return concat(mpath, py::str(platform::join(hostPlatform(), "", {"media", file})));
}

// The output of a conversion: the chosen file's name with ".wav" in place of
// its extension. Only the file name's extension is replaced (a dot in a
// folder name is no extension), and a chosen WAV file gets "_out.wav", so a
// conversion never writes over its own input.
py::str wavPathFor(const py::object& chosen) {
    py::tuple parts = G("os"_k).attr("path"_k).attr("splitext"_k)(chosen);
    const bool wav = py::str(parts[1]).attr("lower"_k)().equal(py::str(".wav"));
    return concat(parts[0], py::str(wav ? "_out.wav" : ".wav"));
}

}  // namespace

void defineMediaDialog() {
    Class c("mp3TOWAVWin");
    // The entry fields show the two paths; playing and converting use the
    // stored ones (mfile, mfile1), whatever is typed into the fields.
    c.def("__init__", {"self", "win", "mpath", "m511"},
          [](Self self, Arg<"win"> win, Arg<"mpath"> mpath, Arg<"m511"> m511) {
              if (!PyUnicode_Check(mpath.ptr())) refuseType("mpath", "must be a folder text", mpath);
              requireTkWindow(win, "win");
              self.attr("mfile"_k) = mediaPath(mpath, "testVideo.mp4");
              self.attr("mfile1"_k) = mediaPath(mpath, "testVideo.wav");
              py::object top = tk().attr("Toplevel"_k)(win);
              self.attr("top"_k) = top;
              shape(top, win, py::str("MP3/MP4 To WAV"), 740, 160);
              struct Row {
                  const char* attr;
                  const char* caption;  // nullptr: an entry field
                  int x, y, w;
                  const char* handler;
              };
              const Row rows[] = {
                  {"ax1", "文件选择", 20, 30, 100, "on_File"}, {"ax2", "格式转换", 20, 80, 100, "on_Trans"},
                  {"ax3", nullptr, 130, 30, 500, "mfile"},     {"ax4", nullptr, 130, 80, 500, "mfile1"},
                  {"ax5", "播放", 640, 30, 70, "on_Play"},     {"ax6", "播放", 640, 80, 70, "on_Play1"},
              };
              for (const Row& r : rows) {
                  if (r.caption) {
                      py::object b = button(top, r.caption, r.x, r.y, r.w, 30);
                      self.attr(key(r.attr)) = b;
                      b.attr("bind"_k)("<ButtonRelease-1>", self.attr(key(r.handler)));
                  } else {
                      py::object e = tk().attr("Entry"_k)(top);
                      self.attr(key(r.attr)) = e;
                      e.attr("place"_k)("x"_a = r.x, "y"_a = r.y, "width"_a = r.w, "height"_a = 30);
                      showText(e, self.attr(key(r.handler)));
                  }
              }
              self.attr("ABC"_k) = G("zuffmpeg"_k).attr("ZuffmpegFilter"_k)(m511);
              top.attr("attributes"_k)("-topmost", true);
              grabWhenShown(top, false, win, "mp3TOWAVWin._grab");
          });
    c.def("on_File", {"self", "event"}, [](Self self, Arg<"event">) {
        py::list types;
        types.append(py::make_tuple("MP4 files", "*.mp4"));
        types.append(py::make_tuple("all files", "*.*"));
        py::object chosen = G("filedialog"_k)
                                .attr("askopenfilename"_k)("parent"_a = self.attr("top"_k), "title"_a = "选择文件",
                                                           "filetypes"_a = types);
        if (!truthy(chosen)) return;
        if (!PyUnicode_Check(chosen.ptr())) refuseType("the chosen file", "must be a path text", chosen);
        const py::str output = wavPathFor(chosen);
        showText(self.attr("ax3"_k), chosen);
        showText(self.attr("ax4"_k), output);
        self.attr("mfile"_k) = chosen;
        self.attr("mfile1"_k) = output;
    });
    c.def("on_Play", {"self", "event"},
          [](Self self, Arg<"event">) { self.attr("ABC"_k).attr("doFfplay"_k)(self.attr("mfile"_k), ""); });
    c.def("on_Play1", {"self", "event"},
          [](Self self, Arg<"event">) { self.attr("ABC"_k).attr("doFfplay"_k)(self.attr("mfile1"_k), ""); });
    c.def("on_Trans", {"self", "event"}, [](Self self, Arg<"event">) {
        self.attr("ABC"_k).attr("doFfmpegbat"_k)(self.attr("mfile"_k), "-f WAV -vn ", self.attr("mfile1"_k));
    });
    c.finish();
}

}  // namespace zuvo::codegen
