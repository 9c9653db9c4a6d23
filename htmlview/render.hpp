// The state of one render, passed to every handler that needs it: the
// widget's Tcl command, the tag groups, the style stacks and the text
// shadow, each read once when the render starts rather than at every
// handler call.
#pragma once

#include "htmlview.hpp"
#include "style_stacks.hpp"
#include "text_shadow.hpp"

#include <memory>

namespace zuvo::html {

// The tag groups of HTML, read once per render rather than at each of the
// handlers' half a dozen questions per element.
struct TagGroups {
    py::object html, style, heading, newLine, textAlign;
    static TagGroups read();
};

// Outside a render (a handler called on its own, the tags of a finished
// render applied) a Render is idle: every field empty, and each question
// goes to the parser's attributes and to Tk.
struct Render {
    py::object w, call, path;  // the widget being rendered into, its Tcl command and path
    TagGroups groups;
    StackCache stacks;
    TextShadow shadow;

    // The Tcl commands of the parser's widget.
    TkCalls tkOf(const py::handle& parser) const;
    StackSet stacksOf(const py::handle& parser) const { return StackSet(stacks, parser); }
    // `group` is one of the tag groups of HTML, by its interned name.
    py::object group(const py::handle& group) const;
    bool inGroup(const py::handle& tag, const py::handle& group) const;
};

// The render under way on `parser`, or null; `holder` keeps it alive while
// the caller uses it, whatever a handler does to the parser meanwhile.
Render* renderOf(const py::handle& parser, py::object& holder);

// Calls `body` with the render under way on `parser`, or with an idle one.
template <class Body>
decltype(auto) withRender(const py::handle& parser, Body&& body) {
    py::object holder;
    if (Render* r = renderOf(parser, holder)) return body(*r);
    Render idle;
    return body(idle);
}

// Makes `render` the one under way on `parser` (its attribute
// `_zuvo_render`) while the scope lasts; the one before comes back
// afterwards, and this one ends idle, so a handle kept past the render
// reaches nothing stale.
class RenderScope {
public:
    RenderScope(const py::handle& parser, std::unique_ptr<Render> render);
    ~RenderScope();
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;

private:
    py::object parser_, held_, before_;
    Render* render_;
};

// The widget being rendered into (the parser's `_w`).
inline py::object widget(const py::handle& parser) { return parser.attr("_w"_k); }

}  // namespace zuvo::html
