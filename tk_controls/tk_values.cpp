#include "tk_values.hpp"

#include "instrument.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

bool isTclValue(const py::handle& v) {
    return py::str(py::type::handle_of(v).attr("__module__")).equal(py::str("_tkinter"));
}

// What Tcl reads as a number, read more widely rather than less: every
// form Tcl takes (decimal, "0x", "0o", "0b", " Inf ") is one that float()
// or int(text, 0) takes; the few they take beyond Tcl ("1_000") are left for
// Tcl to refuse on the GUI thread. NaN is no number for any Tk option.
bool readsAsNumber(const py::handle& text) {
    PyObject* f = PyFloat_FromString(text.ptr());
    if (f) {
        const double d = PyFloat_AS_DOUBLE(f);
        Py_DECREF(f);
        return !std::isnan(d);
    }
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    PyObject* i = PyLong_FromUnicodeObject(text.ptr(), 0);
    if (i) {
        Py_DECREF(i);
        return true;
    }
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    return false;
}

// A number tkinter hands over as text: neither an int (bool included) nor a
// float.
bool handedAsText(const py::handle& v) { return !PyLong_Check(v.ptr()) && !PyFloat_Check(v.ptr()); }

const char* const kTextReads = "must be a number whose text reads as one";

// X's colour database, as the X server and Tk's own table hold it: names
// without a number, and the names that come numbered 1 to 4 (gray and grey
// run from 0 to 100).
constexpr std::string_view kPlainNames =
    "alice blue|aliceblue|antique white|antiquewhite|aquamarine|azure|beige|bisque|black|blanched almond|"
    "blanchedalmond|blue|blue violet|blueviolet|brown|burlywood|cadet blue|cadetblue|chartreuse|chocolate|"
    "coral|cornflower blue|cornflowerblue|cornsilk|cyan|dark blue|dark cyan|dark goldenrod|dark gray|"
    "dark green|dark grey|dark khaki|dark magenta|dark olive green|dark orange|dark orchid|dark red|"
    "dark salmon|dark sea green|dark slate blue|dark slate gray|dark slate grey|dark turquoise|dark violet|"
    "darkblue|darkcyan|darkgoldenrod|darkgray|darkgreen|darkgrey|darkkhaki|darkmagenta|darkolivegreen|"
    "darkorange|darkorchid|darkred|darksalmon|darkseagreen|darkslateblue|darkslategray|darkslategrey|"
    "darkturquoise|darkviolet|deep pink|deep sky blue|deeppink|deepskyblue|dim gray|dim grey|"
    "dimgray|dimgrey|dodger blue|dodgerblue|firebrick|floral white|floralwhite|forest green|forestgreen|"
    "gainsboro|ghost white|ghostwhite|gold|goldenrod|gray|green|green yellow|greenyellow|grey|honeydew|"
    "hot pink|hotpink|indian red|indianred|ivory|khaki|lavender|lavender blush|lavenderblush|lawn green|"
    "lawngreen|lemon chiffon|lemonchiffon|light blue|light coral|light cyan|light goldenrod|"
    "light goldenrod yellow|light gray|light green|light grey|light pink|light salmon|light sea green|"
    "light sky blue|light slate blue|light slate gray|light slate grey|light steel blue|light yellow|"
    "lightblue|lightcoral|lightcyan|lightgoldenrod|lightgoldenrodyellow|lightgray|lightgreen|lightgrey|"
    "lightpink|lightsalmon|lightseagreen|lightskyblue|lightslateblue|lightslategray|lightslategrey|"
    "lightsteelblue|lightyellow|lime green|limegreen|linen|magenta|maroon|medium aquamarine|medium blue|"
    "medium orchid|medium purple|medium sea green|medium slate blue|medium spring green|medium turquoise|"
    "medium violet red|mediumaquamarine|mediumblue|mediumorchid|mediumpurple|mediumseagreen|mediumslateblue|"
    "mediumspringgreen|mediumturquoise|mediumvioletred|midnight blue|midnightblue|mint cream|mintcream|"
    "misty rose|mistyrose|moccasin|navajo white|navajowhite|navy|navy blue|navyblue|old lace|oldlace|"
    "olive drab|olivedrab|orange|orange red|orangered|orchid|pale goldenrod|pale green|pale turquoise|"
    "pale violet red|palegoldenrod|palegreen|paleturquoise|palevioletred|papaya whip|papayawhip|peach puff|"
    "peachpuff|peru|pink|plum|powder blue|powderblue|purple|red|rosy brown|rosybrown|royal blue|royalblue|"
    "saddle brown|saddlebrown|salmon|sandy brown|sandybrown|sea green|seagreen|seashell|sienna|sky blue|"
    "skyblue|slate blue|slate gray|slate grey|slateblue|slategray|slategrey|snow|spring green|springgreen|"
    "steel blue|steelblue|tan|thistle|tomato|turquoise|violet|violet red|violetred|wheat|white|white smoke|"
    "whitesmoke|yellow|yellow green|yellowgreen|";
constexpr std::string_view kNumberedNames =
    "antiquewhite|aquamarine|azure|bisque|blue|brown|burlywood|cadetblue|chartreuse|chocolate|coral|cornsilk|"
    "cyan|darkgoldenrod|darkolivegreen|darkorange|darkorchid|darkseagreen|darkslategray|deeppink|deepskyblue|"
    "dodgerblue|firebrick|gold|goldenrod|green|honeydew|hotpink|indianred|ivory|khaki|lavenderblush|"
    "lemonchiffon|lightblue|lightcyan|lightgoldenrod|lightpink|lightsalmon|lightskyblue|lightsteelblue|"
    "lightyellow|magenta|maroon|mediumorchid|mediumpurple|mistyrose|navajowhite|olivedrab|orange|orangered|"
    "orchid|palegreen|paleturquoise|palevioletred|peachpuff|pink|plum|purple|red|rosybrown|royalblue|salmon|"
    "seagreen|seashell|sienna|skyblue|slateblue|slategray|snow|springgreen|steelblue|tan|thistle|tomato|"
    "turquoise|violetred|wheat|yellow|";

std::vector<std::string_view> splitNames(std::string_view all) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0, bar; (bar = all.find('|', at)) != std::string_view::npos; at = bar + 1)
        out.push_back(all.substr(at, bar - at));
    std::sort(out.begin(), out.end());
    return out;
}

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), name);
}

// Tk on Windows and macOS has system colours and colour forms of its own,
// which are left to Tk there; elsewhere Tk asks X.
#if defined(_WIN32) || defined(__APPLE__)
constexpr bool kTkAsksX = false;
#else
constexpr bool kTkAsksX = true;
#endif

bool isHex(char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool knownName(const std::string& text) {
    static const std::vector<std::string_view> plain = splitNames(kPlainNames), numbered = splitNames(kNumberedNames);
    const std::string name = lowered(text);
    if (listed(plain, name)) return true;
    const std::size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits == 0 || digits == name.size() || name.size() - digits > 3) return false;
    const std::string_view base(name.data(), digits), count(name.data() + digits);
    if (count.size() > 1 && count[0] == '0') return false;
    const int n = std::stoi(std::string(count));
    if (base == "gray" || base == "grey") return n <= 100;
    return n >= 1 && n <= 4 && listed(numbered, base);
}

// X's "rgb:" form: three channels of 1 to 4 hex digits split by "/"; X reads
// no further than a "/" after the third.
bool knownRgbSpec(std::string_view spec) {
    for (int channel = 0; channel < 3; ++channel) {
        const std::size_t digits = std::find_if_not(spec.begin(), spec.end(), isHex) - spec.begin();
        if (digits < 1 || digits > 4) return false;
        spec.remove_prefix(digits);
        if (spec.empty()) return channel == 2;
        if (spec[0] != '/') return false;
        spec.remove_prefix(1);
    }
    return true;
}

// A colour-space form "space:spec" as X reads it. Only "rgb:" is judged
// here; the spaces whose numbers X converts ("rgbi:", "CIEXYZ:" ...) are
// Tk's to judge, and a space X does not know names no colour.
bool knownSpaceForm(const std::string& text, std::size_t colon) {
    const std::string space = lowered(std::string_view(text).substr(0, colon));
    if (space == "rgb") return knownRgbSpec(std::string_view(text).substr(colon + 1));
    static constexpr std::string_view kConverted[] = {"rgbi",   "ciexyz", "cieuvy", "ciexyy",
                                                      "cielab", "cieluv", "tekhvc"};
    return std::find(std::begin(kConverted), std::end(kConverted), space) != std::end(kConverted);
}

bool knownColour(const std::string& text) {
    if (!text.empty() && text[0] == '#') {
        const std::size_t n = text.size() - 1;
        return (n == 3 || n == 6 || n == 9 || n == 12) && std::all_of(text.begin() + 1, text.end(), isHex);
    }
    if (const std::size_t colon = text.find(':'); colon != std::string::npos)
        return !kTkAsksX || knownSpaceForm(text, colon);
    // X's database holds no system colours of Tk on other platforms
    // ("SystemButtonFace").
    if (!kTkAsksX && text.rfind("System", 0) == 0) return true;
    return knownName(text);
}

}  // namespace

void requireTclNumber(const py::handle& v, const char* name) {
    // A complex value is refused before float() would drop its imaginary
    // part (with numpy's warning).
    refuseUnreal(v, name);
    requireTkNumberType(v, name);
    if (isTclValue(v)) return;
    if (PyUnicode_Check(v.ptr())) {
        if (!readsAsNumber(v)) refuseValue(name, "must be a number", v);
        return;
    }
    if (handedAsText(v) && !readsAsNumber(tkText(v))) refuseValue(name, kTextReads, v);
}

void requireTkReadsNumber(const py::object& widget, const py::object& v, const char* name) {
    requireTclNumber(v, name);
    requireTkReadsHanded(widget, v, name, PyUnicode_Check(v.ptr()) || !handedAsText(v) || isTclValue(v));
}

void requireTkReadsHanded(const py::object& widget, const py::object& v, const char* name, bool asGiven) {
    if (asGiven) {
        requireTkNumber(widget, v, name);
        return;
    }
    try {
        requireTkNumber(widget, tkText(v), name);
    } catch (ArgumentError&) {
        refuseValue(name, kTextReads, v);
    }
}

void requireTkColourName(const py::handle& v, const char* name) {
    requireColourText(v, name);
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(v.ptr(), &size);
    if (!text) {
        // A lone surrogate, which UTF-8 cannot hold, is in no colour's name
        // (Tk would be given "?" in its place).
        PyErr_Clear();
        refuseValue(name, "must be a colour that Tk knows", v);
    }
    if (!knownColour(std::string(text, static_cast<std::size_t>(size))))
        refuseValue(name, "must be a colour that Tk knows", v);
}

}  // namespace zuvo::tk
