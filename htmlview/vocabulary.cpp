/*
 * Builds the plain constant classes the HTML view reads its vocabulary from and stores them in the
 * module's globals: Defs, the nested HTML tables, and the option-key classes WCfg, Fnt, Bind and
 * WTag. defineDefaultStack then fills DEFAULT_STACK, a dict of option dicts whose values are lists
 * with a ("__DEFAULT__", value) pair at the bottom; it reads WCfg, Fnt, Bind and Defs from
 * globals, so defineVocabulary must run first. get_existing_font picks the first candidate family
 * that Tk has installed.
 */
#include "htmlview.hpp"

#include <initializer_list>
#include <utility>

namespace zuvo::html {

namespace {

using Members = std::initializer_list<std::pair<const char*, py::object>>;

// A plain class whose attribute dictionary holds `members`, in order.
py::object constants(const char* name, const char* qualname, Members members, py::object doc = py::none()) {
    // The dict becomes the class body; __module__ and __qualname__ make the class report itself
    // under its dotted path, for example HTML.Tag.
    py::dict ns;
    ns["__module__"] = moduleName();
    ns["__qualname__"] = qualname;
    if (!doc.is_none()) ns["__doc__"] = doc;
    for (const auto& [k, v] : members) ns[k] = v;
    // Calling type itself with (name, bases, namespace) makes a new class, as a class statement
    // would, with object as its only base.
    auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
    return type(
        name, py::make_tuple(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBaseObject_Type))), ns);
}

// Interned, as the parser interns the element names it meets: a name
// compared with these is then found by identity.
py::object s(const char* text) {
    // The call returns a new reference, or NULL with a Python error set, so stealing the result
    // keeps the reference count balanced.
    PyObject* v = PyUnicode_InternFromString(text);
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

// The tuple keeps the order of the items given, and each element is interned through s.
py::tuple texts(std::initializer_list<const char*> items) {
    py::tuple t(items.size());
    std::size_t i = 0;
    for (const char* v : items) t[i++] = s(v);
    return t;
}

}  // namespace

void defineVocabulary() {
    py::dict headings;
    // Font sizes keyed by element name, from 32 for h1 down to 10 for h6.
    for (auto [tag, size] : {std::pair{"h1", 32}, {"h2", 24}, {"h3", 18}, {"h4", 16}, {"h5", 13}, {"h6", 10}})
        headings[tag] = size;
    // The family tuples list candidates in order of preference, so a first-match search tries
    // Segoe ui before TkTextFont.
    globals()["Defs"] =
        constants("Defs", "Defs",
                  {{"DEFAULT_TEXT_FONT_FAMILY", texts({"Segoe ui", "Calibri", "Helvetica", "TkTextFont"})},
                   {"FONT_SIZE", py::int_(14)},
                   {"PREFORMATTED_FONT_FAMILY", texts({"Courier", "DejaVu Sans Mono", "TkFixedFont"})},
                   {"HEADINGS_FONT_SIZE", headings}});

    // Upper-case member names map to lower-case element names; the qualname is HTML.Tag because
    // the class is hung on HTML below.
    py::object tag =
        constants("Tag", "HTML.Tag", {{"BR", s("br")},     {"UL", s("ul")},   {"OL", s("ol")}, {"LI", s("li")},
                                      {"IMG", s("img")},   {"A", s("a")},     {"B", s("b")},   {"STRONG", s("strong")},
                                      {"I", s("i")},       {"EM", s("em")},   {"U", s("u")},   {"MARK", s("mark")},
                                      {"SPAN", s("span")}, {"DIV", s("div")}, {"P", s("p")},   {"PRE", s("pre")},
                                      {"CODE", s("code")}, {"H1", s("h1")},   {"H2", s("h2")}, {"H3", s("h3")},
                                      {"H4", s("h4")},     {"H5", s("h5")},   {"H6", s("h6")}});
    py::object attrs = constants("Attrs", "HTML.Attrs",
                                 {{"STYLE", s("style")},
                                  {"HREF", s("href")},
                                  {"SRC", s("src")},
                                  {"WIDTH", s("width")},
                                  {"HEIGHT", s("height")},
                                  {"TYPE", s("type")}});
    // An identifier cannot start with a digit, so the numbered list type is reached as _1.
    py::object typeOl =
        constants("TypeOrderedList", "HTML.TypeOrderedList", {{"_1", s("1")}, {"a", s("a")}, {"A", s("A")}});
    py::object style = constants("Style", "HTML.Style",
                                 {{"COLOR", s("color")},
                                  {"BACKGROUND_COLOR", s("background-color")},
                                  {"FONT_FAMILY", s("font-family")},
                                  {"FONT_SIZE", s("font-size")},
                                  {"TEXT_ALIGN", s("text-align")},
                                  {"TEXT_DECORATION", s("text-decoration")}});
    py::object decoration = constants("StyleTextDecoration", "HTML.StyleTextDecoration",
                                      {{"UNDERLINE", s("underline")}, {"LINE_THROUGH", s("line-through")}});
    py::tuple headingTags = texts({"h1", "h2", "h3", "h4", "h5", "h6"});
    // Tuple addition keeps the six headings first: 6 + 7 gives 13 tags that take text-align.
    py::tuple textAlign = headingTags + texts({"ul", "ol", "li", "div", "p", "pre", "code"});
    // The same six headings plus six block tags give 12; li is left out here although it is in
    // TEXT_ALIGN_TAGS.
    py::tuple newLine = headingTags + texts({"ul", "ol", "div", "p", "pre", "code"});
    // The 13 alignment tags plus 8 inline tags give 21 tags that accept a style.
    py::tuple styleTags = textAlign + texts({"a", "b", "strong", "i", "em", "u", "mark", "span"});
    globals()["HTML"] = constants("HTML", "HTML",
                                  {{"Tag", tag},
                                   {"Attrs", attrs},
                                   {"TypeOrderedList", typeOl},
                                   {"Style", style},
                                   {"StyleTextDecoration", decoration},
                                   {"HEADING_TAGS", headingTags},
                                   {"TEXT_ALIGN_TAGS", textAlign},
                                   {"NEW_LINE_TAGS", newLine},
                                   {"STYLE_TAGS", styleTags}},
                                  py::str("\n    List of supported HTML tags and attrs \n    "));

    // KEY names the top-level group in DEFAULT_STACK; the other members are Tk option names.
    globals()["WCfg"] = constants("WCfg", "WCfg",
                                  {{"KEY", s("config")},
                                   {"BACKGROUND", s("background")},
                                   {"FOREGROUND", s("foreground")},
                                   {"JUSTIFY", s("justify")},
                                   {"TABS", s("tabs")}});
    globals()["Fnt"] = constants("Fnt", "Fnt",
                                 {{"KEY", s("font")},
                                  {"FAMILY", s("family")},
                                  {"SIZE", s("size")},
                                  {"WEIGHT", s("weight")},
                                  {"SLANT", s("slant")},
                                  {"UNDERLINE", s("underline")},
                                  {"OVERSTRIKE", s("overstrike")}});
    globals()["Bind"] = constants("Bind", "Bind", {{"KEY", s("bind")}, {"LINK", s("link")}, {"IMAGE", s("image")}});
    globals()["WTag"] = constants("WTag", "WTag", {{"START_INDEX", s("start_index")}, {"END_INDEX", s("end_index")}});
}

// Each option maps to a list used as a stack, with its default as a tagged pair at the bottom.
void defineDefaultStack() {
    auto bottom = [](py::object v) {
        py::list l;
        l.append(py::make_tuple("__DEFAULT__", std::move(v)));
        return l;
    };
    // These lookups need the classes that defineVocabulary has already placed in globals.
    py::object W = G("WCfg"_k), F = G("Fnt"_k), B = G("Bind"_k);
    py::dict config, font, bind, stack;
    // Background and font family start with empty stacks, so no default value is pushed for them.
    config[W.attr("BACKGROUND")] = py::list();
    config[W.attr("FOREGROUND")] = bottom(py::str("black"));
    config[W.attr("JUSTIFY")] = bottom(py::str("left"));
    config[W.attr("TABS")] = bottom(py::tuple());
    font[F.attr("FAMILY")] = py::list();
    // The default size comes from Defs.FONT_SIZE, which is 14.
    font[F.attr("SIZE")] = bottom(G("Defs"_k).attr("FONT_SIZE"));
    font[F.attr("WEIGHT")] = bottom(py::str("normal"));
    font[F.attr("SLANT")] = bottom(py::str("roman"));
    font[F.attr("UNDERLINE")] = bottom(py::bool_(false));
    font[F.attr("OVERSTRIKE")] = bottom(py::bool_(false));
    // With None at the bottom, text outside any link has no link binding.
    bind[B.attr("LINK")] = bottom(py::none());
    stack[W.attr("KEY")] = config;
    stack[F.attr("KEY")] = font;
    stack[B.attr("KEY")] = bind;
    globals()["DEFAULT_STACK"] = stack;
}

void defineGetExistingFont() {
    def("get_existing_font", {"font_families"}, [](Arg<"font_families"> families) -> py::object {
        try {
            // One question to Tk per call: the list does not change while
            // the candidates are compared.
            py::set installed;
            // Both the installed names and each candidate are lowered, so the match ignores case,
            // and the candidate is returned as given.
            for (py::handle f : G("font"_k).attr("families"_k)()) installed.add(f.attr("lower"_k)());
            for (py::handle c : families) {
                if (installed.contains(c.attr("lower"_k)())) return py::reinterpret_borrow<py::object>(c);
            }
        } catch (py::error_already_set& e) {
            // No root window yet, a Tk error, a candidate without a lower
            // case: the toolkit's own text font serves.
            if (!e.matches(PyExc_Exception)) throw;
        }
        // Reached when no candidate matches, and also after any caught Exception.
        return py::str("TkTextFont");
    });
}

}  // namespace zuvo::html
