// HTMLTextParser: the class, its methods bound to the handlers, and the
// render entry that gives each render its state.
#include "htmlview.hpp"
#include "fast_calls.hpp"
#include "inline_styles.hpp"
#include "render.hpp"
#include "style_stacks.hpp"
#include "tag_handlers.hpp"
#include "text_tags.hpp"

#include <memory>

namespace zuvo::html {

// Defines HTMLTextParser on top of the standard HTMLParser; most of its methods unwrap their
// arguments and pass them to a handler function, together with the render under way or an idle
// one. `w_set_html` is the entry point: it resets the parser's state and stacks for the widget,
// starts a render, and feeds the markup so the base parser calls the handlers. It then flushes the
// text shadow, applies the collected tags and drops the widget. `textIs` tests for a str equal to
// an ASCII text.
bool textIs(const py::handle& s, const char* ascii) {
    return PyUnicode_Check(s.ptr()) && PyUnicode_CompareWithASCIIString(s.ptr(), ascii) == 0;
}

void defineParser() {
    Class c("HTMLTextParser", py::make_tuple(G("HTMLParser"_k)));
    c.def("__init__", {"self"}, [](Self self) {
        G("HTMLParser"_k).attr("__init__"_k)(self);
        self.attr("cached_images"_k) = py::dict();
        self.attr("DEFAULT_TEXT_FONT_FAMILY"_k) =
            G("get_existing_font"_k)(G("Defs"_k).attr("DEFAULT_TEXT_FONT_FAMILY"_k));
        self.attr("PREFORMATTED_FONT_FAMILY"_k) =
            G("get_existing_font"_k)(G("Defs"_k).attr("PREFORMATTED_FONT_FAMILY"_k));
        self.attr("image_folder"_k) = py::none();
    });
    c.def("_parse_attrs", {"self", "attrs"}, [](Self, Arg<"attrs"> attrs) { return parseAttrs(attrs); });
    c.def("_w_tags_add", {"self"}, [](Self self) { withRender(self, [&](Render& r) { snapshot(r, self); }); });
    c.def("_stack_get_main_key", {"self", "key"}, [](Self, Arg<"key"> key) { return mainKey(key); });
    c.def("_stack_add", {"self", "tag", "key", {"value", py::none()}},
          [](Self self, Arg<"tag"> tag, Arg<"key"> key, Arg<"value"> value) {
              // The key's group is looked up before the render is reached, so an unknown key
              // raises ValueError from `mainKey` and nothing is pushed; a `value` of None repeats
              // the stack's top value.
              py::str main = mainKey(key);
              withRender(self, [&](Render& r) { push(r.stacksOf(self), main, key, tag, value); });
          });
    c.def("_stack_index", {"self", "tag", "key"}, [](Self self, Arg<"tag"> tag, Arg<"key"> key) {
        py::str main = mainKey(key);
        return withRender(self, [&](Render& r) { return indexOf(stackOf(r.stacksOf(self), main, key), tag); });
    });
    c.def("_stack_pop", {"self", "tag", "key"}, [](Self self, Arg<"tag"> tag, Arg<"key"> key) {
        py::str main = mainKey(key);
        // Returns the removed value, or None when `tag` owns no entry or the stack holds fewer
        // than two entries.
        return withRender(self, [&](Render& r) { return pop(r.stacksOf(self), main, key, tag); });
    });
    c.def("_parse_styles", {"self", "tag", "attrs"}, [](Self self, Arg<"tag"> tag, Arg<"attrs"> attrs) {
        // A dict or dict subclass only; its `style` entry is read with one membership test per
        // understood property, and `href` is passed along with it.
        if (!PyDict_Check(attrs.ptr())) refuseType("attrs", "must be a dict of parsed attributes", attrs);
        const Declared style = Declared::from(item(attrs, "style"_k));
        py::object href = item(attrs, "href"_k);
        withRender(self, [&](Render& r) { parseStyles(r, self, tag, style, href); });
    });
    c.def("handle_starttag", {"self", "tag", "attrs"}, [](Self self, Arg<"tag"> tag, Arg<"attrs"> attrs) {
        withRender(self, [&](Render& r) { startTag(r, self, std::move(tag), attrs); });
    });
    c.def("handle_charref", {"self", "data"}, [](Self self, Arg<"data"> data) {
        try {
            // Only a decimal reference becomes a number: `65` gives chr(65), the letter A, while a
            // hexadecimal one such as `x41` fails to parse in base 10 and an out-of-range code
            // point raises in chr; both are swallowed below.
            PyObject* n = PyUnicode_Check(data.ptr()) ? PyLong_FromUnicodeObject(data.ptr(), 10) : nullptr;
            if (!n) throw py::error_already_set();
            py::object code = py::reinterpret_steal<py::object>(n);
            py::object ch = py::module_::import("builtins").attr("chr"_k)(code);
            withRender(self, [&](Render& r) { r.shadow.insert(r.tkOf(self), tkText(ch)); });
        } catch (py::error_already_set&) {
            // not a decimal code point, or nothing to insert into: nothing shows
        } catch (std::exception&) {
        }
    });
    c.def("_insert_new_line", {"self", {"double", false}}, [](Self self, Arg<"double"> twice) {
        const bool both = py::bool_(twice);
        withRender(self, [&](Render& r) { newLine(r, self, both); });
    });
    c.def("_text_rstrip", {"self"}, [](Self self) { withRender(self, [&](Render& r) { rstripText(r, self); }); });
    c.def("_remove_last_space", {"self"},
          [](Self self) { withRender(self, [&](Render& r) { removeLastSpace(r, r.tkOf(self)); }); });
    c.def("_remove_multi_spaces", {"self", "data"}, [](Self, Arg<"data"> data) {
        if (!PyUnicode_Check(data.ptr())) refuseType("data", "must be a str", data);
        return collapseSpaces(data);
    });
    c.def("handle_data", {"self", "data"},
          [](Self self, Arg<"data"> text) { withRender(self, [&](Render& r) { data(r, self, std::move(text)); }); });
    c.def("handle_endtag", {"self", "tag"},
          [](Self self, Arg<"tag"> tag) { withRender(self, [&](Render& r) { endTag(r, self, std::move(tag)); }); });
    c.def("_w_tags_apply_all", {"self"}, [](Self self) { withRender(self, [&](Render& r) { applyAll(r, self); }); });
    c.def(
        "w_set_html", {"self", "w", "html", "strip"}, [](Self self, Arg<"w"> w, Arg<"html"> html, Arg<"strip"> strip) {
            if (!PyUnicode_Check(html.ptr())) refuseType("html", "must be a str", html);
            const bool stripOn = py::bool_(strip);
            // Markup left open by an earlier document (an unterminated tag)
            // never reaches this one.
            self.attr("reset"_k)();
            self.attr("_w"_k) = w;
            // A fresh deep copy for each document, so pushes and pops never reach `DEFAULT_STACK`
            // itself or the previous document's stacks.
            self.attr("stack"_k) = G("deepcopy"_k)(G("DEFAULT_STACK"_k));
            // No render is under way yet: the stacks are reached through the parser.
            const StackCache notRead;
            // The widget's own background and the default text family go on top of the copied
            // defaults, owned by `__DEFAULT__`; `pop` never takes a stack's last entry.
            push(StackSet(notRead, self), "config"_k, "background"_k, "__DEFAULT__"_k, w.attr("cget"_k)("background"));
            push(StackSet(notRead, self), "font"_k, "family"_k, "__DEFAULT__"_k,
                 self.attr("DEFAULT_TEXT_FONT_FAMILY"_k));
            self.attr("_w_tags"_k) = G("OrderedDict"_k)();
            self.attr("html_tags"_k) = py::list();
            self.attr("images"_k) = py::list();
            self.attr("list_tags"_k) = py::list();
            self.attr("strip"_k) = py::bool_(stripOn);
            {
                // The parser's own handlers on an emptied widget: the end
                // of the text is followed here (a subclass's handlers may
                // write to the widget themselves, so they ask Tk).
                TkCalls tk(w);
                // The text shadow and the stack cache are used only in this case; otherwise each
                // stack read goes through the parser's `stack` dict.
                const bool own = Py_TYPE(self.ptr()) == reinterpret_cast<PyTypeObject*>(G("HTMLTextParser"_k).ptr()) &&
                                 textIs(py::str(tk("index", "end-1c")), "1.0");
                auto render = std::make_unique<Render>();
                render->groups = TagGroups::read();
                render->w = w;
                render->call = tk.call;
                render->path = tk.path;
                if (own) {
                    render->shadow.follow(tk.path);
                    // Read after `stack` was replaced and the two defaults were pushed, so the
                    // cached lists are the same ones this render's pushes and pops change.
                    render->stacks = StackCache::read(self);
                }
                Render& r = *render;
                // From here the scope owns the render; `r` stays valid until the scope closes, and
                // meanwhile every handler reaches this render through `withRender`.
                RenderScope scope(self, std::move(render));
                snapshot(r, self);
                try {
                    self.attr("feed"_k)(html);
                } catch (...) {
                    // What the handlers gave before the failure stays in the
                    // widget, as it would have without the wait.
                    try {
                        if (r.shadow.on(tk)) r.shadow.flush(tk);
                    } catch (py::error_already_set&) {
                    }
                    throw;
                }
                // Text the shadow still holds reaches the widget before the scope closes and the
                // render turns idle.
                if (r.shadow.on(tk)) r.shadow.flush(tk);
            }
            // Runs after the scope has closed, so the tags are applied through the render that was
            // under way before this one, or an idle one.
            withRender(self, [&](Render& r) { applyAll(r, self); });
            // Dropped last, once nothing else reaches the widget: `widget` and the render's `tkOf`
            // read it from `_w`.
            py::delattr(self, "_w");
        });
    c.finish();
}

}  // namespace zuvo::html
