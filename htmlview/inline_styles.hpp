// What the view reads of a start tag's attributes and inline style, and
// the styles an element pushes from them.
#pragma once

#include "fast_calls.hpp"
#include "htmlview.hpp"
#include "render.hpp"

#include <string_view>
#include <utility>

namespace zuvo::html {

// What the start-tag handler reads of a tag's attributes: the five kept
// attributes and the six declarations the view understands, each null when
// absent. The handler fills it straight from the base parser's pairs, with
// a Python object only for what it keeps; `_parse_attrs` and
// `_parse_styles` go through the dict of parsed attributes instead.
struct Declared {
    py::object color, background, family, size, align, decoration;
    py::object* slot(std::string_view property) {
        if (property == "color") return &color;
        if (property == "background-color") return &background;
        if (property == "font-family") return &family;
        if (property == "font-size") return &size;
        if (property == "text-align") return &align;
        if (property == "text-decoration") return &decoration;
        return nullptr;
    }
    static Declared from(const py::handle& style) {
        Declared d;
        for (auto [key, field] : {std::pair{"color"_k, &d.color},
                                  {"background-color"_k, &d.background},
                                  {"font-family"_k, &d.family},
                                  {"font-size"_k, &d.size},
                                  {"text-align"_k, &d.align},
                                  {"text-decoration"_k, &d.decoration}}) {
            const int in = PySequence_Contains(style.ptr(), key.ptr());
            if (in < 0) throw py::error_already_set();
            if (in) *field = item(style, key);
        }
        return d;
    }
};

struct Attrs {
    py::object href = py::none(), src = py::none(), width = py::none(), height = py::none(), type = py::none();
    Declared style;
};

// The dict of parsed attributes (`_parse_attrs`).
py::dict parseAttrs(const py::handle& attrs);
Attrs readAttrs(const py::handle& attrs);

// Pushes the colours, font and decoration that `tag` and its declarations
// set, one entry on each of the element's style stacks.
void parseStyles(Render& r, const py::handle& self, const py::handle& tag, const Declared& style,
                 const py::handle& href);

// The lower-case name of an element, interned: the vocabulary's names are
// the same objects then, and the group tests and stack owners compare by
// identity first.
py::object elementName(const py::handle& tag);

// The integer of a text made of digit characters, or none: superscript and
// other digits that are not decimal have no value.
bool decimalValue(const py::handle& text, long long& out);

}  // namespace zuvo::html
