#include "htmlview.hpp"
#include "platform.hpp"

#include <string>

namespace zuvo::html {

namespace {

std::string platformName() { return py::str(G("sys"_k).attr("platform")); }

void configure(const py::handle& self, const char* option, py::object value) {
    py::dict opts;
    opts[option] = std::move(value);
    self.attr("config"_k)(**opts);
}

bool given(const py::handle& kwargs, const char* option) { return py::bool_(kwargs.attr("__contains__"_k)(option)); }

}  // namespace

py::str joinPath(const py::handle& folder, const py::handle& name) {
    // Texts that UTF-8 cannot carry (lone surrogates) travel through it
    // unchanged and back: the file system judges the name, as it judges
    // any name Python code hands to open().
    py::object folderBytes = folder.attr("encode"_k)("utf-8", "surrogatepass");
    py::object nameBytes = name.attr("encode"_k)("utf-8", "surrogatepass");
    std::string joined =
        platform::join(platformName(), folderBytes.cast<std::string>(), {nameBytes.cast<std::string>()});
    return py::bytes(joined).attr("decode"_k)("utf-8", "surrogatepass");
}

void defineWidgets() {
    {
        Class c("_ScrolledText", py::make_tuple(G("tk"_k).attr("Text")));
        c.def("__init__", {"self", {"master", py::none()}, "**kw"}, [](Self self, Arg<"master"> master, Arg<"kw"> kw) {
            py::object tk = G("tk"_k);
            py::object frame = tk.attr("Frame")(master);
            self.attr("frame"_k) = frame;
            tk.attr("Text").attr("__init__")(self, frame, **py::reinterpret_borrow<py::dict>(kw));
            py::dict packing;
            packing["fill"] = "both";
            packing["expand"] = true;
            self.attr("pack"_k)(**packing);
            // The geometry managers act on the frame, which carries the text.
            py::set names;
            for (const char* manager : {"Pack", "Grid", "Place"})
                for (auto item : py::dict(tk.attr(manager).attr("__dict__"))) names.add(item.first);
            for (auto item : py::dict(tk.attr("Text").attr("__dict__")))
                if (PySet_Discard(names.ptr(), item.first.ptr()) < 0) throw py::error_already_set();
            for (py::handle n : names) {
                if (n.attr("startswith"_k)("_").cast<bool>() || textIs(n, "config") || textIs(n, "configure")) continue;
                py::setattr(self, n, frame.attr(n));
            }
        });
        c.def("__str__", {"self"}, [](Self self) { return py::str(self.attr("frame"_k)); });
        c.finish();
    }
    {
        Class c("HTMLScrolledText", py::make_tuple(G("_ScrolledText"_k)));
        c.def("__init__", {"self", "*args", {"html", py::none()}, "**kwargs"},
              [](Self self, Arg<"args"> args, Arg<"html"> html, Arg<"kwargs"> kwargs) {
                  G("_ScrolledText"_k).attr("__init__")(self, *args, **py::reinterpret_borrow<py::dict>(kwargs));
                  self.attr("_w_init"_k)(kwargs);
                  self.attr("html_parser"_k) = G("HTMLTextParser"_k)();
                  if (PyUnicode_Check(html.ptr())) self.attr("set_html"_k)(html);
              });
        c.def("_w_init", {"self", "kwargs"}, [](Self self, Arg<"kwargs"> kwargs) {
            if (!given(kwargs, "wrap")) configure(self, "wrap", py::str("word"));
            if (!given(kwargs, "background"))
                configure(self, "background", py::str(platform::documentBackground(platformName())));
        });
        c.def("fit_height", {"self"}, [](Self self) {
            for (int h = 1; h <= 3; ++h) {
                configure(self, "height", py::int_(h));
                self.attr("master"_k).attr("update"_k)();
                if (py::float_(py::tuple(self.attr("yview"_k)())[1]).cast<double>() >= 1.0) return;
            }
            const double f = py::float_(py::tuple(self.attr("yview"_k)())[1]).cast<double>();
            if (f > 0) configure(self, "height", py::float_(3.0 / f + 0.5));
        });
        c.def("set_html", {"self", "html", {"strip", true}}, [](Self self, Arg<"html"> html, Arg<"strip"> strip) {
            py::object state = self.attr("cget"_k)("state");
            configure(self, "state", G("tk"_k).attr("NORMAL"));
            // The state comes back whatever the render does, so a label
            // never stays writable after a page it could not show.
            try {
                // The tags go before the text: a tag takes its two toggles
                // with it, where text deleted under a thousand tags leaves
                // each toggle to be moved and paired off. Newest first: Tk
                // renumbers the priorities of the tags above a deleted one,
                // so the oldest first costs a pass over all of them per tag.
                // The names stay in Tcl: a page's thousand tags need not
                // become Python texts and back. Either way round, no text and
                // no tag of the last page is left.
                self.attr("tk"_k).attr("call"_k)(
                    "apply",
                    "{w} {set names [lreverse [$w tag names]]; if {[llength $names]} {$w tag delete {*}$names}}",
                    self.attr("_w"_k));
                self.attr("delete"_k)("1.0", "end");
                py::dict opts;
                opts["strip"] = strip;
                self.attr("html_parser"_k).attr("w_set_html"_k)(self, html, **opts);
            } catch (...) {
                configure(self, "state", state);
                throw;
            }
            configure(self, "state", state);
        });
        c.finish();
    }
    {
        Class c("HTMLText", py::make_tuple(G("HTMLScrolledText"_k)));
        c.def("_w_init", {"self", "kwargs"},
              [](Self self, Arg<"kwargs"> kwargs) { G("HTMLScrolledText"_k).attr("_w_init")(self, kwargs); });
        c.def("fit_height", {"self"}, [](Self self) { G("HTMLScrolledText"_k).attr("fit_height")(self); });
        c.finish();
    }
    {
        Class c("HTMLLabel", py::make_tuple(G("HTMLText"_k)));
        c.def("_w_init", {"self", "kwargs"}, [](Self self, Arg<"kwargs"> kwargs) {
            G("HTMLText"_k).attr("_w_init")(self, kwargs);
            if (!given(kwargs, "background"))
                configure(self, "background", py::str(platform::labelBackground(platformName())));
            if (!given(kwargs, "borderwidth")) configure(self, "borderwidth", py::int_(0));
            if (!given(kwargs, "padx")) configure(self, "padx", py::int_(3));
        });
        c.def("set_html", {"self", "*args", "**kwargs"}, [](Self self, Arg<"args"> args, Arg<"kwargs"> kwargs) {
            try {
                G("HTMLText"_k).attr("set_html")(self, *args, **py::reinterpret_borrow<py::dict>(kwargs));
            } catch (...) {
                configure(self, "state", G("tk"_k).attr("DISABLED"));
                throw;
            }
            configure(self, "state", G("tk"_k).attr("DISABLED"));
        });
        c.finish();
    }
}

namespace {

// Window sizes: whole pixels a screen holds (X keeps them in 16 bits).
long long windowSide(const py::handle& v, const char* name) {
    const long long n = integer(v, name, 1);
    if (n > kScreenMost) refuseValue(name, "must be at most 32767 pixels", v);
    return n;
}

void requireText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a str", v);
}

py::object label(const py::handle& master) {
    py::object l = G("HTMLLabel"_k)(master);
    py::dict packing;
    packing["fill"] = "both";
    packing["expand"] = true;
    l.attr("pack"_k)(**packing);
    return l;
}

std::string sizeText(long long w, long long h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

void defineWindows() {
    def("htmlTopWindow", {"title", "w", "h", "txt"}, [](Arg<"title"> title, Arg<"w"> w, Arg<"h"> h, Arg<"txt"> txt) {
        const long long width = windowSide(w, "w"), height = windowSide(h, "h");
        requireText(txt, "txt");
        py::str titleText = tkText(title);
        py::object top = G("tk"_k).attr("Toplevel")();
        top.attr("title")(titleText);
        top.attr("geometry")(sizeText(width, height));
        label(top).attr("set_html"_k)(txt);
        top.attr("mainloop")();
        return py::int_(1);
    });
    def("htmlFrame", {"win", "txt"}, [](Arg<"win"> win, Arg<"txt"> txt) {
        requireText(txt, "txt");
        py::object l = label(win);
        l.attr("set_html"_k)(txt);
        return l;
    });
    def("htmlBrowser", {"w", "h", "path", "name"}, [](Arg<"w"> w, Arg<"h"> h, Arg<"path"> path, Arg<"name"> name) {
        const long long width = windowSide(w, "w"), height = windowSide(h, "h");
        requireText(path, "path");
        requireText(name, "name");
        py::object tk = G("tk"_k);
        py::dict look;
        look["background"] = "#eeeeee";
        look["borderwidth"] = 15;
        py::object top = tk.attr("Toplevel")(**look);
        top.attr("title")(tkText(name));
        top.attr("geometry")(sizeText(width, height));
        top.attr("wm_attributes")("-topmost", true);
        py::str file = joinPath(path, name);
        // Pages are UTF-8 here whatever the platform's default; bytes that
        // are not show as replacement characters rather than ending the call.
        py::dict how;
        how["encoding"] = "utf-8";
        how["errors"] = "replace";
        py::object f = py::module_::import("builtins").attr("open")(file, "r", **how);
        py::object content;
        try {
            content = f.attr("read")();
        } catch (...) {
            f.attr("close")();
            throw;
        }
        f.attr("close")();
        py::dict bar;
        bar["orient"] = tk.attr("VERTICAL");
        py::object sBar = tk.attr("Scrollbar")(top, **bar);
        py::dict side;
        side["side"] = tk.attr("RIGHT");
        side["fill"] = tk.attr("Y");
        sBar.attr("pack")(**side);
        py::object l = label(top);
        // Pictures named relative to the page are found beside it.
        l.attr("html_parser"_k).attr("image_folder"_k) = path;
        l.attr("set_html"_k)(content);
        l.attr("fit_height"_k)();
        py::dict cmd;
        cmd["command"] = l.attr("yview"_k);
        sBar.attr("config")(**cmd);
        py::dict scroll;
        scroll["yscrollcommand"] = sBar.attr("set");
        l.attr("config"_k)(**scroll);
        top.attr("mainloop")();
        return py::int_(1);
    });
}

}  // namespace zuvo::html
