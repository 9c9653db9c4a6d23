#include "inline_styles.hpp"

#include "fast_calls.hpp"

#include <algorithm>
#include <climits>
#include <string>

namespace zuvo::html {

namespace {

// White space as str.strip() knows it, within ASCII.
bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f'); }

// The declarations of an ASCII style text, as the general path below reads
// them (split at ";", then at ":", the first two parts stripped and in
// lower case), without a Python object per piece: `take(key, value)` gets
// each pair, both in lower case, in order.
template <class Take>
void forEachAsciiDeclaration(const py::handle& value, Take&& take) {
    const char* text = reinterpret_cast<const char*>(PyUnicode_DATA(value.ptr()));
    const std::string_view all(text, static_cast<std::size_t>(PyUnicode_GET_LENGTH(value.ptr())));
    std::string key, val;
    auto clean = [](std::string_view part, std::string& out) {
        while (!part.empty() && asciiSpace(part.front())) part.remove_prefix(1);
        while (!part.empty() && asciiSpace(part.back())) part.remove_suffix(1);
        out.assign(part);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    };
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        const std::size_t next = piece.find(':', colon + 1);
        clean(piece.substr(0, colon), key);
        clean(piece.substr(colon + 1, next == std::string_view::npos ? std::string_view::npos : next - colon - 1), val);
        take(std::string_view(key), std::string_view(val));
    }
}

py::object asciiText(std::string_view text) {
    PyObject* v = PyUnicode_DecodeASCII(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

// Any other style text, through str's own split, strip and lower.
void otherDeclarations(const py::handle& value, py::dict& style) {
    for (py::handle piece : call1(value, "split"_k, ";"_k)) {
        py::list parts = call1(piece, "split"_k, ":"_k);
        if (py::len(parts) < 2) continue;
        auto clean = [](const py::handle& part) { return call0(call0(part, "strip"_k), "lower"_k); };
        style[clean(parts[0])] = clean(parts[1]);
    }
}

// The pairs of one start tag as the parsed attributes take them: names in
// lower case; the declarations of a "style" attribute to `ascii(key,
// value)` as text views when it is ASCII, else the attribute's value to
// `other`; every other pair to `kept(name, value)`.
template <class Ascii, class Other, class Kept>
void walkAttrs(const py::handle& attrs, Ascii&& ascii, Other&& other, Kept&& kept) {
    for (py::handle pair : attrs) {
        py::object name = elementName(pairPart(pair.ptr(), 0));
        py::object value = pairPart(pair.ptr(), 1);
        if (!textIs(name, "style"))
            kept(name, value);
        else if (value.is_none())  // a style attribute written without a value declares nothing
            continue;
        else if (PyUnicode_CheckExact(value.ptr()) && PyUnicode_IS_ASCII(value.ptr()))
            forEachAsciiDeclaration(value, ascii);
        else
            other(value);
    }
}

// A colour Tk would refuse on a text tag is dropped: the render would stop
// at the tag configuration otherwise. Tk's own parse decides; the empty text
// (no colour) is one Tk accepts there.
bool hexColour(const py::handle& colour) {
    const Py_ssize_t n = PyUnicode_GetLength(colour.ptr());
    if (n != 4 && n != 7 && n != 10 && n != 13) return false;
    if (PyUnicode_ReadChar(colour.ptr(), 0) != '#') return false;
    for (Py_ssize_t i = 1; i < n; ++i) {
        const Py_UCS4 c = PyUnicode_ReadChar(colour.ptr(), i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

bool colourAccepted(const Render& r, const py::handle& self, const py::handle& colour) {
    if (!PyUnicode_Check(colour.ptr())) return false;
    if (!PyUnicode_AsUTF8AndSize(colour.ptr(), nullptr)) {  // a lone surrogate names no colour
        PyErr_Clear();
        return false;
    }
    if (py::len(colour) == 0 || hexColour(colour)) return true;
    if (!py::hasattr(self, "_w"_k)) return true;
    // Asking Tk costs a round trip to the display: each name is asked once
    // per parser.
    if (!py::hasattr(self, "_colours"_k)) self.attr("_colours"_k) = py::dict();
    py::dict known = self.attr("_colours"_k);
    if (known.contains(colour)) return py::bool_(known[colour]);
    TkCalls tk = r.tkOf(self);
    bool ok = true;
    try {
        tk.call("winfo", "rgb", tk.path, colour);
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
        ok = false;
    }
    known[colour] = py::bool_(ok);
    return ok;
}

// The decimal integer an ASCII text spells, or none: `isdigit` and `int`
// agree on ASCII digits, so no Python call is needed there.
bool asciiDecimal(std::string_view digits, long long& out) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long long n = 0;
    for (char c : digits) {
        if (n > (LLONG_MAX - (c - '0')) / 10) {
            out = LLONG_MAX;
            return true;
        }
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// The font size of a "font-size" value: pixels ("20px") pushed as they are,
// percentages taken of the default size, anything else the default. Sizes
// beyond what X can draw (arguments.hpp, fontSize) are the default as well.
long long fontSizeOf(const py::handle& value, long long base) {
    if (!PyUnicode_Check(value.ptr())) return base;
    long long n = 0, size = base;
    auto percent = [&] {
        return n > 1000000 ? LLONG_MAX : static_cast<long long>(static_cast<double>(n) * base / 100.0);
    };
    if (PyUnicode_IS_ASCII(value.ptr())) {
        const std::string_view v(reinterpret_cast<const char*>(PyUnicode_DATA(value.ptr())),
                                 static_cast<std::size_t>(PyUnicode_GET_LENGTH(value.ptr())));
        if (v.ends_with("px") && asciiDecimal(v.substr(0, v.size() - 2), n))
            size = n;
        else if (v.ends_with('%') && asciiDecimal(v.substr(0, v.size() - 1), n))
            size = percent();
    } else {
        py::str v = py::reinterpret_borrow<py::str>(value);
        const auto len = static_cast<py::ssize_t>(py::len(v));
        auto number = [&](py::ssize_t cut) { return decimalValue(v[py::slice(0, len - cut, 1)], n); };
        if (truth(call1(v, "endswith"_k, "px"_k)) && number(2))
            size = n;
        else if (truth(call1(v, "endswith"_k, "%"_k)) && number(1))
            size = percent();
    }
    return (size > 1000 || size < -1000) ? base : size;
}

}  // namespace

py::object elementName(const py::handle& tag) {
    // The base parser gives names in lower case already: those are only
    // interned.
    if (PyUnicode_CheckExact(tag.ptr()) && PyUnicode_IS_ASCII(tag.ptr())) {
        const char* c = reinterpret_cast<const char*>(PyUnicode_DATA(tag.ptr()));
        const Py_ssize_t n = PyUnicode_GET_LENGTH(tag.ptr());
        if (std::none_of(c, c + n, [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
            PyObject* s = Py_NewRef(tag.ptr());
            PyUnicode_InternInPlace(&s);
            return py::reinterpret_steal<py::object>(s);
        }
    }
    py::object lower = call0(tag, "lower"_k);
    if (PyUnicode_CheckExact(lower.ptr())) {
        PyObject* s = lower.release().ptr();
        PyUnicode_InternInPlace(&s);
        return py::reinterpret_steal<py::object>(s);
    }
    return lower;
}

bool decimalValue(const py::handle& text, long long& out) {
    if (!PyUnicode_Check(text.ptr()) || py::len(text) == 0 || !truth(call0(text, "isdigit"_k))) return false;
    PyObject* v = PyLong_FromUnicodeObject(text.ptr(), 10);
    if (!v) {
        PyErr_Clear();
        return false;
    }
    int overflow = 0;
    out = PyLong_AsLongLongAndOverflow(v, &overflow);
    Py_DECREF(v);
    if (overflow) out = LLONG_MAX;
    return true;
}

py::dict parseAttrs(const py::handle& attrs) {
    py::dict out;
    py::dict style;
    out["style"_k] = style;
    for (py::handle k : {"href"_k, "src"_k, "width"_k, "height"_k, "type"_k}) out[k] = py::none();
    walkAttrs(
        attrs,
        [&](std::string_view key, std::string_view val) {
            if (PyDict_SetItem(style.ptr(), asciiText(key).ptr(), asciiText(val).ptr()) < 0)
                throw py::error_already_set();
        },
        [&](const py::handle& value) { otherDeclarations(value, style); },
        [&](const py::handle& name, const py::handle& value) {
            if (isAny(name, {"href", "src", "width", "height", "type"})) out[name] = value;
        });
    return out;
}

Attrs readAttrs(const py::handle& attrs) {
    Attrs out;
    walkAttrs(
        attrs,
        [&](std::string_view key, std::string_view val) {
            if (py::object* field = out.style.slot(key)) *field = asciiText(val);
        },
        [&](const py::handle& value) {
            py::dict style;
            otherDeclarations(value, style);
            for (auto entry : style)
                if (PyUnicode_Check(entry.first.ptr()) && PyUnicode_IS_ASCII(entry.first.ptr()))
                    if (py::object* field = out.style.slot(PyUnicode_AsUTF8(entry.first.ptr())))
                        *field = py::reinterpret_borrow<py::object>(entry.second);
        },
        [&](const py::handle& name, const py::handle& value) {
            for (auto [kept, field] : {std::pair{"href", &out.href},
                                       {"src", &out.src},
                                       {"width", &out.width},
                                       {"height", &out.height},
                                       {"type", &out.type}})
                if (textIs(name, kept)) *field = py::reinterpret_borrow<py::object>(value);
        });
    return out;
}

void parseStyles(Render& r, const py::handle& self, const py::handle& tag, const Declared& style,
                 const py::handle& href) {
    StackSet st = r.stacksOf(self);
    const bool link = textIs(tag, "a") && PyUnicode_Check(href.ptr()) && py::len(href) > 0;
    py::handle config = "config"_k, font = "font"_k;

    // 1, 2: colours
    if (style.color && colourAccepted(r, self, style.color))
        push(st, config, "foreground"_k, tag, style.color);
    else if (link)
        push(st, config, "foreground"_k, tag, py::str("blue"));
    else
        push(st, config, "foreground"_k, tag);
    if (style.background && colourAccepted(r, self, style.background))
        push(st, config, "background"_k, tag, style.background);
    else if (textIs(tag, "mark"))
        push(st, config, "background"_k, tag, py::str("yellow"));
    else
        push(st, config, "background"_k, tag);

    // 3: family, the first installed candidate
    if (style.family) {
        py::object chosen = self.attr("DEFAULT_TEXT_FONT_FAMILY"_k);
        py::set installed;
        try {
            py::object families = py::hasattr(self, "_w"_k) ? G("font"_k).attr("families"_k)(widget(self))
                                                            : G("font"_k).attr("families"_k)();
            for (py::handle f : families) installed.add(f.attr("lower"_k)());
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
        }
        const py::object& value = style.family;
        if (PyUnicode_Check(value.ptr())) {
            for (py::handle c : value.attr("split"_k)(",")) {
                py::object name = c.attr("strip"_k)();
                if (installed.contains(name)) {
                    chosen = name;
                    break;
                }
            }
        }
        push(st, font, "family"_k, tag, chosen);
    } else if (isAny(tag, {"pre", "code"})) {
        push(st, font, "family"_k, tag, self.attr("PREFORMATTED_FONT_FAMILY"_k));
    } else {
        push(st, font, "family"_k, tag);
    }

    // 4: size
    if (style.size) {
        push(st, font, "size"_k, tag,
             py::int_(fontSizeOf(style.size, py::int_(G("Defs"_k).attr("FONT_SIZE"_k)).cast<long long>())));
    } else if (PyUnicode_Check(tag.ptr()) && py::len(tag) == 2 && PyUnicode_READ_CHAR(tag.ptr(), 0) == 'h' &&
               py::dict(G("Defs"_k).attr("HEADINGS_FONT_SIZE"_k)).contains(tag)) {
        push(st, font, "size"_k, tag, G("Defs"_k).attr("HEADINGS_FONT_SIZE"_k)[tag]);
    } else {
        push(st, font, "size"_k, tag);
    }

    // 5: justification, only the values Tk knows
    if (style.align && r.inGroup(tag, "TEXT_ALIGN_TAGS"_k) && isAny(style.align, {"left", "right", "center"}))
        push(st, config, "justify"_k, tag, style.align);
    else
        push(st, config, "justify"_k, tag);

    // 6: underline and overstrike, as a pair
    auto pair = [&](bool under, bool over) {
        push(st, font, "underline"_k, tag, py::bool_(under));
        push(st, font, "overstrike"_k, tag, py::bool_(over));
    };
    auto inherit = [&]() {
        push(st, font, "underline"_k, tag);
        push(st, font, "overstrike"_k, tag);
    };
    if (style.decoration) {
        const py::object& v = style.decoration;
        auto has = [&](const char* word) {
            return PyUnicode_Check(v.ptr()) && py::bool_(v.attr("__contains__"_k)(word));
        };
        if (textIs(tag, "strong"))
            pair(false, false);
        else if (has("underline"))
            pair(true, false);
        else if (has("line-through"))
            pair(false, true);
        else
            inherit();
    } else if (link || textIs(tag, "u")) {
        pair(true, false);
    } else {
        inherit();
    }
}

}  // namespace zuvo::html
