#include "htmlview.hpp"
#include "platform.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::html {

bool textIs(const py::handle& s, const char* ascii) {
    return PyUnicode_Check(s.ptr()) && PyUnicode_CompareWithASCIIString(s.ptr(), ascii) == 0;
}

namespace {

// Method calls of the hot paths, without a bound method or an argument
// tuple made for each.
py::object call0(const py::handle& obj, const py::handle& name) {
    PyObject* r = PyObject_CallMethodNoArgs(obj.ptr(), name.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object call1(const py::handle& obj, const py::handle& name, const py::handle& arg) {
    PyObject* r = PyObject_CallMethodOneArg(obj.ptr(), name.ptr(), arg.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object call2(const py::handle& obj, const py::handle& name, const py::handle& a, const py::handle& b) {
    PyObject* args[] = {obj.ptr(), a.ptr(), b.ptr()};
    PyObject* r = PyObject_VectorcallMethod(name.ptr(), args, 3 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

bool truth(const py::handle& v) {
    const int t = PyObject_IsTrue(v.ptr());
    if (t < 0) throw py::error_already_set();
    return t == 1;
}

// --- text of the widget being rendered ----------------------------------

// What a render knows of the end of its widget's text, so that the
// handlers' questions (the last characters, the end index) cost no round
// trip to Tcl. Active only while the parser's own handlers feed an emptied
// widget: every change then goes through the functions below. A code point
// Tk counts as two (beyond the basic plane) or the deletion of a line end
// ends it, and the questions go to Tk again.
//
// Text given while it is active waits in `pending` and goes to Tk in one
// insert when Tk is next written to or asked about the text, or the page
// ends: a trailing space that a line end takes back never reaches Tk.
struct Shadow {
    py::object path;  // the widget's Tcl path while active
    long long line = 1, col = 0, count = 0;
    std::vector<long> tail;  // the last items: code points, or kPicture
    std::u32string pending;
    static constexpr long kPicture = -1;
    static constexpr std::size_t kTail = 8;

    bool on(const TkCalls& tk) const { return path && path.ptr() == tk.path.ptr(); }
    void push(long item) {
        if (tail.size() == kTail) tail.erase(tail.begin());
        tail.push_back(item);
        ++count;
    }
    // The last `n` items are all known.
    bool holds(std::size_t n) const {
        return static_cast<long long>(tail.size()) >= std::min<long long>(static_cast<long long>(n), count);
    }
};
Shadow g_shadow;

// The widget of the render under way and its Tcl command, looked up once
// rather than at every handler call.
struct Rendering {
    py::object w, call, path;
};
Rendering g_rendering;

// The tag groups of HTML, read once per render rather than at each of the
// handlers' half a dozen questions per element.
struct Groups {
    py::object html, style, heading, newLine, textAlign;
};
Groups g_groups;

// The style stacks of a render of the package's own parser, read once when
// it starts: its handlers reach them a dozen times per element, and between
// them only the base parser's tokenizer runs, which leaves them alone. Used
// while the parser's `stack` is the dict they were read from; the lists are
// the stacks' own, so every push and pop lands where a lookup would.
struct StackCache {
    struct Group {
        py::object name, defaults;                            // main key; DEFAULT_STACK's group
        std::vector<std::pair<py::object, py::object>> keys;  // style key (interned), its stack
    };
    py::object stacks;
    std::array<Group, 3> groups;

    bool holds(const py::handle& all) const { return stacks && stacks.ptr() == all.ptr(); }
    // The stack of an interned main and style key, or null.
    PyObject* find(const py::handle& main, const py::handle& key) const {
        for (const Group& g : groups)
            if (g.name.ptr() == main.ptr())
                for (const auto& [k, list] : g.keys)
                    if (k.ptr() == key.ptr()) return list.ptr();
        return nullptr;
    }
    // Empty when the stacks are not the plain dicts and lists a render makes.
    static StackCache read(const py::handle& self) {
        StackCache c;
        c.stacks = self.attr("stack"_k);
        py::object defaults = G("DEFAULT_STACK"_k);
        if (!PyDict_CheckExact(c.stacks.ptr()) || !PyDict_CheckExact(defaults.ptr())) return {};
        std::size_t at = 0;
        for (py::handle main : {"config"_k, "font"_k, "bind"_k}) {
            Group& g = c.groups[at++];
            g.name = py::reinterpret_borrow<py::object>(main);
            PyObject* have = PyDict_GetItemWithError(c.stacks.ptr(), main.ptr());
            PyObject* base = PyDict_GetItemWithError(defaults.ptr(), main.ptr());
            if (!have || !base || !PyDict_CheckExact(have) || !PyDict_CheckExact(base)) {
                PyErr_Clear();
                return {};
            }
            g.defaults = py::reinterpret_borrow<py::object>(base);
            Py_ssize_t pos = 0;
            PyObject *k, *unused;
            while (PyDict_Next(base, &pos, &k, &unused)) {
                PyObject* list = PyDict_GetItemWithError(have, k);
                if (!list || !PyList_CheckExact(list) || !PyUnicode_CheckExact(k)) {
                    PyErr_Clear();
                    return {};
                }
                PyObject* name = Py_NewRef(k);
                PyUnicode_InternInPlace(&name);
                g.keys.emplace_back(py::reinterpret_steal<py::object>(name), py::reinterpret_borrow<py::object>(list));
            }
        }
        return c;
    }
};
StackCache g_stacks;

py::object groupOf(const py::handle& group) {
    if (g_groups.html) {
        if (group.is("STYLE_TAGS"_k)) return g_groups.style;
        if (group.is("HEADING_TAGS"_k)) return g_groups.heading;
        if (group.is("NEW_LINE_TAGS"_k)) return g_groups.newLine;
        if (group.is("TEXT_ALIGN_TAGS"_k)) return g_groups.textAlign;
    }
    return G("HTML"_k).attr(group);
}

// Scoped activation for one render; the one before comes back afterwards.
struct ShadowScope {
    Groups fresh;  // read first: nothing is moved away when it fails
    Shadow saved;
    Rendering savedRendering;
    Groups savedGroups;
    StackCache savedStacks;
    static Groups readGroups() {
        py::object html = G("HTML"_k);
        return Groups{html, html.attr("STYLE_TAGS"_k), html.attr("HEADING_TAGS"_k), html.attr("NEW_LINE_TAGS"_k),
                      html.attr("TEXT_ALIGN_TAGS"_k)};
    }
    ShadowScope(const py::object& path, const py::object& w, const TkCalls& tk)
        : fresh(readGroups()),
          saved(std::move(g_shadow)),
          savedRendering(std::move(g_rendering)),
          savedGroups(std::move(g_groups)),
          savedStacks(std::move(g_stacks)) {
        g_stacks = StackCache();
        g_shadow = Shadow();
        g_shadow.path = path;
        g_rendering = Rendering{py::reinterpret_borrow<py::object>(w), tk.call, tk.path};
        g_groups = std::move(fresh);
    }
    ~ShadowScope() {
        g_shadow = std::move(saved);
        g_rendering = std::move(savedRendering);
        g_groups = std::move(savedGroups);
        g_stacks = std::move(savedStacks);
    }
};

void flush(const TkCalls& tk) {
    if (g_shadow.pending.empty()) return;
    std::u32string text;
    text.swap(g_shadow.pending);
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(), static_cast<Py_ssize_t>(text.size()));
    if (!s) throw py::error_already_set();
    tk("insert"_k, "insert"_k, py::reinterpret_steal<py::object>(s));
}

// From here on the questions go to Tk.
void stopFollowing(const TkCalls& tk) {
    flush(tk);
    g_shadow.path = py::object();
}

py::str lastItemsText(std::size_t n) {
    std::u32string out;
    const std::size_t have = std::min<std::size_t>(n, static_cast<std::size_t>(g_shadow.count));
    for (std::size_t i = g_shadow.tail.size() - have; i < g_shadow.tail.size(); ++i)
        if (g_shadow.tail[i] != Shadow::kPicture) out += static_cast<char32_t>(g_shadow.tail[i]);
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, out.data(), static_cast<Py_ssize_t>(out.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

// The text of the last one ("end-2c") or two ("end-3c") characters.
py::str getText(const TkCalls& tk, const char* from, const char* to) {
    const std::string_view f(from);
    const std::size_t n = f == "end-2c" ? 1 : f == "end-3c" ? 2 : 0;
    if (n && g_shadow.on(tk) && std::string_view(to) == "end-1c" && g_shadow.holds(n)) return lastItemsText(n);
    if (g_shadow.on(tk)) flush(tk);
    return py::str(tk("get"_k, zuvo::key(from), zuvo::key(to)));
}

py::str endIndex(const TkCalls& tk) {
    if (g_shadow.on(tk)) {
        char text[48];
        char* end = std::to_chars(text, text + 20, g_shadow.line).ptr;
        *end++ = '.';
        end = std::to_chars(end, text + sizeof text, g_shadow.col).ptr;
        PyObject* idx = PyUnicode_FromStringAndSize(text, end - text);
        if (!idx) throw py::error_already_set();
        return py::reinterpret_steal<py::str>(idx);
    }
    return py::str(tk("index"_k, "end-1c"_k));
}

bool atLineStart(const TkCalls& tk) {
    std::string idx = endIndex(tk);
    return idx.size() >= 2 && idx.compare(idx.size() - 2, 2, ".0") == 0;
}

void insert(const TkCalls& tk, const py::handle& text) {
    if (!g_shadow.on(tk)) {
        tk("insert"_k, "insert"_k, text);
        return;
    }
    auto direct = [&] {
        stopFollowing(tk);
        tk("insert"_k, "insert"_k, text);
    };
    if (!PyUnicode_Check(text.ptr())) return direct();
    PyObject* t = text.ptr();
    const Py_ssize_t n = PyUnicode_GET_LENGTH(t);
    const int kind = PyUnicode_KIND(t);
    const void* chars = PyUnicode_DATA(t);
    if (kind == PyUnicode_4BYTE_KIND)
        for (Py_ssize_t i = 0; i < n; ++i)
            if (PyUnicode_READ(kind, chars, i) > 0xFFFF) return direct();
    // Line ends move the line; the column counts from the last of them.
    Py_ssize_t lastEnd = -1, ends = 0;
    for (Py_ssize_t i = 0; i < n; ++i)
        if (PyUnicode_READ(kind, chars, i) == '\n') {
            ++ends;
            lastEnd = i;
        }
    if (ends) {
        g_shadow.line += ends;
        g_shadow.col = n - lastEnd - 1;
    } else {
        g_shadow.col += n;
    }
    const Py_ssize_t keep = std::min<Py_ssize_t>(n, static_cast<Py_ssize_t>(Shadow::kTail));
    g_shadow.count += n - keep;
    for (Py_ssize_t i = n - keep; i < n; ++i) g_shadow.push(static_cast<long>(PyUnicode_READ(kind, chars, i)));
    std::u32string& pending = g_shadow.pending;
    const std::size_t at = pending.size();
    pending.resize(at + static_cast<std::size_t>(n));
    auto widen = [&](const auto* from) {
        std::copy(from, from + n, pending.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (kind == PyUnicode_1BYTE_KIND)
        widen(static_cast<const Py_UCS1*>(chars));
    else if (kind == PyUnicode_2BYTE_KIND)
        widen(static_cast<const Py_UCS2*>(chars));
    else
        widen(static_cast<const Py_UCS4*>(chars));
}

// Deletes the last character, a space or a line end.
void deleteLast(const TkCalls& tk) {
    const bool following = g_shadow.on(tk);
    const bool space = following && !g_shadow.tail.empty() && g_shadow.tail.back() == ' ';
    if (space && !g_shadow.pending.empty()) {
        g_shadow.pending.pop_back();
    } else {
        if (following) flush(tk);
        tk("delete"_k, "end-2c"_k, "end-1c"_k);
    }
    if (!following) return;
    if (!space) {
        g_shadow.path = py::object();
        return;
    }
    g_shadow.tail.pop_back();
    --g_shadow.count;
    --g_shadow.col;
}

void insertPictureItem(const TkCalls& tk, const py::handle& photo) {
    if (g_shadow.on(tk)) flush(tk);
    tk("image", "create", "insert", "-image", photo);
    if (!g_shadow.on(tk)) return;
    ++g_shadow.col;
    g_shadow.push(Shadow::kPicture);
}

py::object widget(const py::handle& self) { return self.attr("_w"_k); }

TkCalls tkOf(const py::handle& self) {
    py::object w = widget(self);
    if (g_rendering.w && w.is(g_rendering.w)) return TkCalls(g_rendering.call, g_rendering.path);
    return TkCalls(w);
}

bool stripping(const py::handle& self) { return py::bool_(self.attr("strip"_k)); }

py::object lastOpen(const py::handle& self) {
    py::list tags = self.attr("html_tags"_k);
    return tags.empty() ? py::none() : py::object(tags[py::len(tags) - 1]);
}

bool isAny(const py::handle& v, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (textIs(v, n)) return true;
    return false;
}

// `group` is one of the tag groups of HTML, by its interned name.
bool inGroup(const py::handle& tag, const py::handle& group) {
    py::object members = groupOf(group);
    // Two interned texts are equal only when they are the same object: the
    // names of a page and of the vocabulary are interned, so most tests end
    // without comparing characters.
    if (PyTuple_CheckExact(members.ptr()) && PyUnicode_CheckExact(tag.ptr()) && PyUnicode_CHECK_INTERNED(tag.ptr())) {
        bool allInterned = true;
        for (Py_ssize_t i = 0, n = PyTuple_GET_SIZE(members.ptr()); i < n; ++i) {
            PyObject* m = PyTuple_GET_ITEM(members.ptr(), i);
            if (m == tag.ptr()) return true;
            allInterned = allInterned && PyUnicode_CheckExact(m) && PyUnicode_CHECK_INTERNED(m);
        }
        if (allInterned) return false;
    }
    const int in = PySequence_Contains(members.ptr(), tag.ptr());
    if (in < 0) throw py::error_already_set();
    return in == 1;
}

// --- style stacks ---------------------------------------------------------
// The handlers touch the stacks a dozen times per element: they go through
// the C API here, with the interned keys, as plain `stack[main][key]`
// lookups would.

py::object item(const py::handle& container, const py::handle& key) {
    PyObject* v = PyDict_CheckExact(container.ptr()) ? Py_XNewRef(PyDict_GetItemWithError(container.ptr(), key.ptr()))
                                                     : PyObject_GetItem(container.ptr(), key.ptr());
    if (!v) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key.ptr());
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(v);
}

// The parser's stacks, looked up once for the several pushes or pops of one
// element.
struct StackSet {
    py::object all;
    explicit StackSet(const py::handle& self) : all(self.attr("stack"_k)) {}
};

py::list stackOf(const StackSet& stacks, const py::handle& main, const py::handle& key) {
    if (g_stacks.holds(stacks.all))
        if (PyObject* list = g_stacks.find(main, key)) return py::reinterpret_borrow<py::list>(list);
    return item(item(stacks.all, main), key);
}

py::object pairPart(PyObject* pair, Py_ssize_t at) {
    if (PyTuple_CheckExact(pair) && PyTuple_GET_SIZE(pair) == 2)
        return py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(pair, at));
    py::int_ index(at);
    PyObject* v = PyObject_GetItem(pair, index.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

py::object topOf(const py::list& stack) {
    const Py_ssize_t n = PyList_GET_SIZE(stack.ptr());
    if (n == 0) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        throw py::error_already_set();
    }
    return pairPart(PyList_GET_ITEM(stack.ptr(), n - 1), 1);
}

void push(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag,
          py::object value = py::none()) {
    py::list stack = stackOf(stacks, main, key);
    if (value.is_none()) value = topOf(stack);
    PyObject* pair = PyTuple_Pack(2, tag.ptr(), value.ptr());
    if (!pair) throw py::error_already_set();
    const int rc = PyList_Append(stack.ptr(), pair);
    Py_DECREF(pair);
    if (rc < 0) throw py::error_already_set();
}

// The position of the topmost entry of `tag`, or -1.
Py_ssize_t topmostOf(const py::list& stack, const py::handle& tag) {
    for (Py_ssize_t i = PyList_GET_SIZE(stack.ptr()) - 1; i >= 0; --i) {
        py::object owner = pairPart(PyList_GET_ITEM(stack.ptr(), i), 0);
        const int same = PyObject_RichCompareBool(owner.ptr(), tag.ptr(), Py_EQ);
        if (same < 0) throw py::error_already_set();
        if (same) return i;
    }
    return -1;
}

py::object indexOf(const py::list& stack, const py::handle& tag) {
    const Py_ssize_t at = topmostOf(stack, tag);
    return at < 0 ? py::object(py::none()) : py::object(py::int_(at));
}

py::object pop(const StackSet& stacks, const py::handle& main, const py::handle& key, const py::handle& tag) {
    py::list stack = stackOf(stacks, main, key);
    if (PyList_GET_SIZE(stack.ptr()) < 2) return py::none();
    const Py_ssize_t at = topmostOf(stack, tag);
    if (at < 0) return py::none();
    py::object value = pairPart(PyList_GET_ITEM(stack.ptr(), at), 1);
    if (PySequence_DelItem(stack.ptr(), at) < 0) throw py::error_already_set();
    return value;
}

// The main key of a style key, found among the values of the constant
// classes, in their order.
py::str mainKey(const py::handle& key) {
    for (const char* cls : {"WCfg", "Fnt", "Bind"}) {
        py::dict members = G(zuvo::key(cls)).attr("__dict__"_k);
        for (auto item : members) {
            if (PyUnicode_Check(item.second.ptr()) && !item.first.attr("startswith"_k)("__").cast<bool>() &&
                item.second.equal(key))
                return py::str(py::object(G(zuvo::key(cls)).attr("KEY"_k)));
        }
    }
    PyErr_Format(PyExc_ValueError, "key %S doesn't exists", key.ptr());
    throw py::error_already_set();
}

void snapshot(const py::handle& self) {
    py::dict snap;
    py::object stacks = self.attr("stack"_k);
    auto set = [](const py::handle& d, const py::handle& k, const py::handle& v) {
        if (PyDict_SetItem(d.ptr(), k.ptr(), v.ptr()) < 0) throw py::error_already_set();
    };
    // A copy of the defaults' group has the keys in their order and room for
    // them: each value below replaces one in place.
    auto copyOf = [](const py::handle& group) {
        PyObject* copy = PyDict_Copy(group.ptr());
        if (!copy) throw py::error_already_set();
        return py::reinterpret_steal<py::dict>(copy);
    };
    if (g_stacks.holds(stacks)) {
        for (const StackCache::Group& g : g_stacks.groups) {
            py::dict group = copyOf(g.defaults);
            for (const auto& [k, list] : g.keys) set(group, k, topOf(py::reinterpret_borrow<py::list>(list)));
            set(snap, g.name, group);
        }
    } else {
        py::object defaults = G("DEFAULT_STACK"_k);
        for (py::handle main : {"config"_k, "font"_k, "bind"_k}) {
            py::object have = item(stacks, main), keys = item(defaults, main);
            if (!PyDict_Check(keys.ptr())) keys = py::dict(keys);
            py::dict group = copyOf(keys);
            Py_ssize_t pos = 0;
            PyObject *k, *unused;
            while (PyDict_Next(keys.ptr(), &pos, &k, &unused)) set(group, k, topOf(item(have, k)));
            set(snap, main, group);
        }
    }
    py::object tags = self.attr("_w_tags"_k);
    if (PyObject_SetItem(tags.ptr(), endIndex(tkOf(self)).ptr(), snap.ptr()) < 0) throw py::error_already_set();
}

// --- white space and line ends -------------------------------------------

void removeLastSpace(const TkCalls& tk) {
    if (textIs(getText(tk, "end-2c", "end-1c"), " ")) deleteLast(tk);
}

void newLine(const py::handle& self, bool twice) {
    TkCalls tk = tkOf(self);
    // The last two characters, read once: when both are text (no picture
    // among them), they answer every question below.
    py::str two = getText(tk, "end-3c", "end-1c");
    if (py::len(two) == 2 && PyUnicode_ReadChar(two.ptr(), 1) == ' ') {
        deleteLast(tk);
        two = getText(tk, "end-3c", "end-1c");
    } else if (py::len(two) != 2) {
        removeLastSpace(tk);
        two = getText(tk, "end-3c", "end-1c");
    }
    if (textIs(two, "\n\n")) return;
    const bool endsInNewLine =
        py::len(two) == 2 ? PyUnicode_ReadChar(two.ptr(), 1) == '\n' : textIs(getText(tk, "end-2c", "end-1c"), "\n");
    if (endsInNewLine) {
        if (twice) insert(tk, py::str("\n"));
    } else {
        insert(tk, py::str(twice ? "\n\n" : "\n"));
    }
}

py::str collapseSpaces(py::object data) {
    py::handle two = "  "_k, one = " "_k;
    while (truth(call1(data, "__contains__"_k, two))) data = call2(data, "replace"_k, two, one);
    return data;
}

// Text as it flows in a paragraph: line ends and tabs are spaces, a space
// ends it, and runs of spaces are one.
// With `lstrip`, the white space at its start (as str.lstrip() sees it)
// goes first.
py::str flowed(const py::handle& text, bool lstrip) {
    PyObject* t = text.ptr();
    const Py_ssize_t n = PyUnicode_GET_LENGTH(t);
    const int kind = PyUnicode_KIND(t);
    const void* chars = PyUnicode_DATA(t);
    std::vector<Py_UCS4> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    auto put = [&](Py_UCS4 c) {
        if (c == '\n' || c == '\t') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') return;
        out.push_back(c);
    };
    Py_ssize_t i = 0;
    if (lstrip)
        while (i < n && Py_UNICODE_ISSPACE(PyUnicode_READ(kind, chars, i))) ++i;
    for (; i < n; ++i) put(PyUnicode_READ(kind, chars, i));
    put(' ');
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, out.data(), static_cast<Py_ssize_t>(out.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

void rstripText(const py::handle& self) {
    TkCalls tk = tkOf(self);
    for (int i = 0; i < 3; ++i) {
        py::str last = getText(tk, "end-2c", "end-1c");
        if (textIs(last, " ") || textIs(last, "\n")) deleteLast(tk);
    }
}

// --- attributes and styles ---------------------------------------------------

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

// The lower-case name of an element, interned: the vocabulary's names are
// the same objects then, and the group tests and stack owners compare by
// identity first.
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

bool colourAccepted(const py::handle& self, const py::handle& colour) {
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
    TkCalls tk = tkOf(self);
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

// The integer of a text made of digit characters, or none: superscript and
// other digits that are not decimal have no value.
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

// The font size of a "font-size" value: pixels ("20px") pushed as they are,
// percentages taken of the default size, anything else the default. Sizes
// beyond what X can draw (arguments.hpp, fontSize) are the default as well.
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

void parseStyles(const py::handle& self, const py::handle& tag, const Declared& style, const py::handle& href) {
    StackSet st(self);
    const bool link = textIs(tag, "a") && PyUnicode_Check(href.ptr()) && py::len(href) > 0;
    py::handle config = "config"_k, font = "font"_k;

    // 1, 2: colours
    if (style.color && colourAccepted(self, style.color))
        push(st, config, "foreground"_k, tag, style.color);
    else if (link)
        push(st, config, "foreground"_k, tag, py::str("blue"));
    else
        push(st, config, "foreground"_k, tag);
    if (style.background && colourAccepted(self, style.background))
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
    if (style.align && inGroup(tag, "TEXT_ALIGN_TAGS"_k) && isAny(style.align, {"left", "right", "center"}))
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

// --- pictures --------------------------------------------------------------

// The file a src names: a relative path counts from the page's folder when
// the parser has one (image_folder), else from the working folder; absolute
// paths and URLs are used as they are.
py::object picturePath(const py::handle& self, const py::handle& src) {
    py::object folder = self.attr("image_folder"_k);
    if (folder.is_none() || !PyUnicode_Check(folder.ptr())) return py::reinterpret_borrow<py::object>(src);
    py::object os = G("os"_k);
    if (py::bool_(os.attr("path"_k).attr("isabs"_k)(src))) return py::reinterpret_borrow<py::object>(src);
    if (!py::module_::import("re").attr("match"_k)("[A-Za-z][A-Za-z0-9+.-]+:", src).is_none())
        return py::reinterpret_borrow<py::object>(src);
    return joinPath(folder, src);
}

// A dimension of width or height: a positive decimal integer within what a
// screen shows, or none (the picture's own size then stands).
bool dimension(const py::handle& v, long long& out) {
    if (v.is_none()) return false;
    long long n = 0;
    if (!decimalValue(py::str(v), n) || n < 1 || n > kScreenMost) return false;
    out = n;
    return true;
}

void insertPicture(const py::handle& self, const py::handle& src, const Attrs& attrs) {
    py::object path = picturePath(self, src);
    py::object os = G("os"_k);
    py::object st;
    try {
        st = os.attr("stat"_k)(path);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_OSError) || e.matches(PyExc_ValueError) || e.matches(PyExc_TypeError)) return;
        throw;
    }
    const long long mode = st.attr("st_mode"_k).cast<long long>();
    if ((mode & 0170000) != 0100000) return;  // not a regular file
    // Keyed by the file's time and size too, so a picture changed on disk is
    // read again; the older entry of that path goes.
    py::tuple cacheKey = py::make_tuple(path, st.attr("st_mtime_ns"_k), st.attr("st_size"_k));
    py::dict cache = self.attr("cached_images"_k);
    py::object image;
    if (cache.contains(cacheKey)) {
        image = cache[cacheKey];
    } else {
        py::object opened = G("Image"_k).attr("open"_k)(path);
        try {
            image = opened.attr("copy"_k)();  // reads the pixels; the file is closed below
        } catch (...) {
            opened.attr("close"_k)();
            throw;
        }
        opened.attr("close"_k)();
        py::list stale;
        for (auto item : cache)
            if (PyTuple_Check(item.first.ptr()) &&
                py::object(py::reinterpret_borrow<py::tuple>(item.first)[0]).equal(path))
                stale.append(item.first);
        for (py::handle k : stale) PyDict_DelItem(cache.ptr(), k.ptr());
        cache[cacheKey] = image;
    }
    py::tuple size = image.attr("size"_k);
    long long w = size[0].cast<long long>(), h = size[1].cast<long long>();
    const bool hasW = dimension(attrs.width, w), hasH = dimension(attrs.height, h);
    if (hasW || hasH) {
        py::object Image = G("Image"_k);
        py::object lanczos =
            py::hasattr(Image, "Resampling") ? Image.attr("Resampling"_k).attr("LANCZOS"_k) : Image.attr("LANCZOS"_k);
        image = image.attr("resize"_k)(py::make_tuple(w, h), lanczos);
    }
    py::dict opts;
    opts["master"] = widget(self);
    py::object photo = G("ImageTk"_k).attr("PhotoImage"_k)(image, **opts);
    self.attr("images"_k).attr("append"_k)(photo);
    TkCalls tk = tkOf(self);
    insertPictureItem(tk, py::str(photo));
}

// --- start tags ---------------------------------------------------------------

py::list tabStops(long long n) {
    py::list tabs;
    py::object right = G("tk"_k).attr("RIGHT"_k), left = G("tk"_k).attr("LEFT"_k);
    for (long long k = 1; k <= n; ++k) {
        tabs.append(30 * k);
        tabs.append(right);
        tabs.append(30 * k + 5);
        tabs.append(left);
    }
    return tabs;
}

void startList(const py::handle& self, const py::handle& tag, bool ordered, const Attrs& attrs) {
    py::list lists = self.attr("list_tags"_k);
    if (ordered) {
        py::object type = attrs.type;
        py::object kinds = G("HTML"_k).attr("TypeOrderedList"_k);
        if (!(type.equal(kinds.attr("_1"_k)) || type.equal(kinds.attr("a"_k)) || type.equal(kinds.attr("A"_k))))
            type = kinds.attr("_1"_k);
        lists.append(G("ListTag"_k)(true, type));
    } else {
        lists.append(G("ListTag"_k)(false));
    }
    push(StackSet(self), "config"_k, "tabs"_k, tag, tabStops(static_cast<long long>(py::len(lists))));
}

void listItem(const py::handle& self, const py::handle& tag) {
    py::list lists = self.attr("list_tags"_k);
    const auto level = py::len(lists);
    if (level == 0) return;
    py::object inner = lists[level - 1];
    inner.attr("add"_k)();
    if (stripping(self)) newLine(self, false);
    py::object word = inner.attr("line_index"_k)();
    std::string marker = "\t";
    for (std::size_t i = 1; i < level; ++i) marker += "\t\t";
    py::str text = py::str(marker) + py::str(word) + py::str(py::bool_(inner.attr("ordered"_k)) ? ".\t" : "\t");
    push(StackSet(self), "font"_k, "underline"_k, tag, py::bool_(false));
    push(StackSet(self), "font"_k, "overstrike"_k, tag, py::bool_(false));
    snapshot(self);
    insert(tkOf(self), tkText(text));
    pop(StackSet(self), "font"_k, "underline"_k, tag);
    pop(StackSet(self), "font"_k, "overstrike"_k, tag);
}

void startTag(const py::handle& self, py::object tag, const py::handle& rawAttrs) {
    tag = elementName(tag);
    const Attrs attrs = readAttrs(rawAttrs);
    if (inGroup(tag, "STYLE_TAGS"_k)) {
        parseStyles(self, tag, attrs.style, attrs.href);
        if (isAny(tag, {"b", "strong"}) || inGroup(tag, "HEADING_TAGS"_k))
            push(StackSet(self), "font"_k, "weight"_k, tag, py::str("bold"));
        else if (isAny(tag, {"i", "em"}))
            push(StackSet(self), "font"_k, "slant"_k, tag, py::str("italic"));
        else if (textIs(tag, "a"))
            push(StackSet(self), "bind"_k, "link"_k, tag, attrs.href);
        else if (textIs(tag, "ol"))
            startList(self, tag, true, attrs);
        else if (textIs(tag, "ul"))
            startList(self, tag, false, attrs);
        else if (textIs(tag, "li"))
            listItem(self, tag);
    } else if (textIs(tag, "img")) {
        const py::object& src = attrs.src;
        if (PyUnicode_Check(src.ptr()) && py::len(src) > 0) insertPicture(self, src, attrs);
    }
    if (stripping(self)) {
        if (textIs(tag, "br"))
            newLine(self, false);
        else
            call1(self.attr("html_tags"_k), "append"_k, tag);
        if (inGroup(tag, "NEW_LINE_TAGS"_k) && !textIs(endIndex(tkOf(self)), "1.0")) {
            if (textIs(tag, "div"))
                newLine(self, false);
            else if (isAny(tag, {"ul", "ol"}))
                newLine(self, py::len(self.attr("list_tags"_k)) == 1);
            else
                newLine(self, true);
        }
    }
    snapshot(self);
}

// --- text and end tags -----------------------------------------------------------

// str.isspace(): not empty, and white space throughout.
bool allSpace(const py::handle& text) {
    PyObject* t = text.ptr();
    const Py_ssize_t n = PyUnicode_GET_LENGTH(t);
    const int kind = PyUnicode_KIND(t);
    const void* chars = PyUnicode_DATA(t);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!Py_UNICODE_ISSPACE(PyUnicode_READ(kind, chars, i))) return false;
    return n > 0;
}

void data(const py::handle& self, py::object text) {
    TkCalls tk = tkOf(self);
    const bool strip = stripping(self);
    const py::object open = strip ? lastOpen(self) : py::none();
    if (!strip || isAny(open, {"pre", "code"})) {
        insert(tk, tkText(text));
        return;
    }
    if (!PyUnicode_Check(text.ptr())) refuseType("data", "must be a str", text);
    if (PyUnicode_GET_LENGTH(text.ptr()) == 0 || allSpace(text)) return;
    // The last character tells both tests apart, unless it is a picture
    // (which the text form leaves out): then the index tells.
    py::str last = getText(tk, "end-2c", "end-1c");
    const bool lineStart = py::len(last) == 0 ? atLineStart(tk) : textIs(last, "\n");
    text = flowed(text, lineStart || textIs(last, " "));
    if (isAny(open, {"ul", "ol"})) {
        std::string indent;
        for (std::size_t i = 0, n = py::len(self.attr("list_tags"_k)); i < n; ++i) indent += "\t\t";
        insert(tk, py::str(indent));
    }
    insert(tk, tkText(text));
}

void endTag(const py::handle& self, py::object tag) {
    tag = elementName(tag);
    try {
        py::list open = self.attr("html_tags"_k);
        for (auto i = static_cast<py::ssize_t>(py::len(open)) - 1; i >= 0; --i) {
            const int same = PyObject_RichCompareBool(PyList_GET_ITEM(open.ptr(), i), tag.ptr(), Py_EQ);
            if (same < 0) throw py::error_already_set();
            if (same) {
                if (PySequence_DelItem(open.ptr(), i) < 0) throw py::error_already_set();
                break;
            }
        }
    } catch (py::error_already_set&) {
        // an element that was never recorded: nothing to remove
    }
    const bool strip = stripping(self);
    if (inGroup(tag, "STYLE_TAGS"_k)) {
        StackSet st(self);
        pop(st, "config"_k, "foreground"_k, tag);
        pop(st, "config"_k, "background"_k, tag);
        pop(st, "config"_k, "justify"_k, tag);
        pop(st, "font"_k, "family"_k, tag);
        pop(st, "font"_k, "size"_k, tag);
        pop(st, "font"_k, "underline"_k, tag);
        pop(st, "font"_k, "overstrike"_k, tag);
        if (isAny(tag, {"b", "strong"}) || inGroup(tag, "HEADING_TAGS"_k)) {
            pop(st, "font"_k, "weight"_k, tag);
        } else if (isAny(tag, {"i", "em"})) {
            pop(st, "font"_k, "slant"_k, tag);
        } else if (textIs(tag, "a")) {
            pop(st, "bind"_k, "link"_k, tag);
        } else if (isAny(tag, {"ol", "ul"})) {
            py::list lists = self.attr("list_tags"_k);
            if (!lists.empty())
                self.attr("list_tags"_k) = lists[py::slice(0, static_cast<py::ssize_t>(py::len(lists)) - 1, 1)];
            pop(st, "config"_k, "tabs"_k, tag);
        }
    }
    const bool newLineTag = inGroup(tag, "NEW_LINE_TAGS"_k);
    if (newLineTag && strip) newLine(self, false);
    snapshot(self);
    if (newLineTag && strip) {
        if (isAny(tag, {"div", "ul", "ol"})) {
            if (py::len(self.attr("list_tags"_k)) == 0) newLine(self, true);
        } else {
            newLine(self, true);
        }
    }
}

// --- the tags of a finished render ------------------------------------------------

// One font per distinct look, kept with the parser (`fonts`): a page of a
// thousand spans in a few styles makes a few fonts, and the tags of the last
// render keep theirs while the parser lives.
py::str fontFor(const py::dict& fonts, const py::handle& w, const py::handle& tkapp, const py::handle& values) {
    const std::array<py::handle, 6> keys = {"family"_k, "size"_k, "weight"_k, "slant"_k, "underline"_k, "overstrike"_k};
    std::array<py::object, 6> v;
    for (std::size_t i = 0; i < keys.size(); ++i) v[i] = item(values, keys[i]);
    PyObject* k = PyTuple_Pack(7, tkapp.ptr(), v[0].ptr(), v[1].ptr(), v[2].ptr(), v[3].ptr(), v[4].ptr(), v[5].ptr());
    if (!k) throw py::error_already_set();
    py::object fontKey = py::reinterpret_steal<py::object>(k);
    // Each entry holds the font's name beside the font: the name is asked
    // for once per tag, and a font's str() is a call into Python.
    PyObject* known = PyDict_GetItemWithError(fonts.ptr(), k);
    if (known && PyTuple_CheckExact(known) && PyTuple_GET_SIZE(known) == 2 &&
        PyUnicode_CheckExact(PyTuple_GET_ITEM(known, 0)))
        return py::reinterpret_borrow<py::str>(PyTuple_GET_ITEM(known, 0));
    if (PyErr_Occurred()) throw py::error_already_set();
    py::dict opts;
    opts["root"_k] = w;
    for (std::size_t i = 0; i < keys.size(); ++i) opts[keys[i]] = v[i];
    py::object f = G("font"_k).attr("Font"_k)(**opts);
    py::str name(f);
    fonts[fontKey] = py::make_tuple(name, f);
    return name;
}

// Tk frees a font or a colour when the last tag using it goes, and loads
// it again for the next tag that names it: a font through fontconfig, a
// colour with a round trip to the display. A widget that shows one page
// after another deletes all its tags in between, so a hidden canvas keeps
// one item for each font and colour of the last page until the next page
// has its tags: a page in the same styles finds them loaded. Only a cache:
// a keeper that cannot be made or written to leaves the page as it is.
void keepLoaded(const py::handle& self, const py::handle& w, const py::set& fonts, const py::set& colours) {
    py::object tkapp = w.attr("tk"_k);
    py::object call = tkapp.attr("call"_k);
    // A second try when the keeper went with the widget it was made in.
    for (int attempt = 0; attempt < 2; ++attempt) {
        py::object keeper = py::getattr(self, "_keeper"_k, py::none());
        if (keeper.is_none() || !py::object(keeper.attr("tk"_k)).is(tkapp) ||
            !truth(call("winfo"_k, "exists"_k, keeper.attr("_w"_k)))) {
            py::dict hidden;
            hidden["width"_k] = 0;
            hidden["height"_k] = 0;
            keeper = G("tk"_k).attr("Canvas"_k)(w, **hidden);
            self.attr("_keeper"_k) = keeper;
            self.attr("_kept"_k) = py::dict();
        }
        py::object kept = self.attr("_kept"_k), path = keeper.attr("_w"_k);
        py::dict now;
        auto hold = [&](const py::set& values, py::handle kind, py::handle option) {
            for (py::handle v : values) {
                py::tuple key = py::make_tuple(kind, v);
                PyObject* known = PyDict_Check(kept.ptr()) ? PyDict_GetItemWithError(kept.ptr(), key.ptr()) : nullptr;
                if (known) {
                    now[key] = py::reinterpret_borrow<py::object>(known);
                    continue;
                }
                if (PyErr_Occurred()) throw py::error_already_set();
                // A text item is placed by one point, a line by two.
                now[key] = kind.is("text"_k) ? call(path, "create"_k, kind, 0, 0, option, v)
                                             : call(path, "create"_k, kind, 0, 0, 0, 0, option, v);
            }
        };
        try {
            hold(fonts, "text"_k, "-font"_k);
            hold(colours, "line"_k, "-fill"_k);
            py::list gone;
            if (PyDict_Check(kept.ptr()))
                for (auto entry : py::reinterpret_borrow<py::dict>(kept))
                    if (!now.contains(entry.first)) gone.append(entry.second);
            if (!gone.empty()) call(path, "delete"_k, *gone);
            self.attr("_kept"_k) = now;
            return;
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            self.attr("_keeper"_k) = py::none();
        }
    }
}

// Configures each tag while it covers nothing (Tk then has no text to lay
// out again for the options, only once for the range), then gives the tag
// before it its range: a tag's range runs from its own name, the index of
// its snapshot, to the next tag's name, or to the end for the last. A range
// starts where the one before ends: Tk finds that end from the tag before
// by its few toggles, where a "line.column" index costs a walk over every
// character of a long paragraph's line up to the column. A tag before that
// covers nothing has no end to find: its name is used. Six words a tag, the
// ends being the neighbours' names: each word costs a Tcl object made from
// a Python one. Defined again at each render, so a page never runs a loop
// that someone else put under that name.
constexpr Py_ssize_t kTagWords = 6;
constexpr const char* kTagLoop = R"tcl(namespace eval ::zuvo::html {
    proc tags {w specs} {
        set before ""
        set previous ""
        foreach {name font background foreground justify tabs} $specs {
            $w tag configure $name -font $font -background $background -foreground $foreground \
                -justify $justify -tabs $tabs
            if {$previous ne "" && ($before eq "" || [catch {$w tag add $previous $before.last $name}])} {
                $w tag add $previous $previous $name
            }
            set before $previous
            set previous $name
        }
        if {$previous ne "" && ($before eq "" || [catch {$w tag add $previous $before.last end}])} {
            $w tag add $previous $previous end
        }
    }
})tcl";

void applyAll(const py::handle& self) {
    if (stripping(self)) rstripText(self);
    py::object w = widget(self);
    py::object tkapp = w.attr("tk"_k);
    TkCalls tk(w);
    py::object tags = self.attr("_w_tags"_k);
    py::list entries = py::list(call0(tags, "items"_k));
    py::object running = py::reinterpret_borrow<py::object>("end"_k);
    for (auto i = static_cast<py::ssize_t>(py::len(entries)) - 1; i >= 0; --i) {
        PyObject* entry = PyList_GET_ITEM(entries.ptr(), i);
        py::object start = pairPart(entry, 0), snap = pairPart(entry, 1);
        if (PyObject_SetItem(snap.ptr(), "start_index"_k.ptr(), start.ptr()) < 0 ||
            PyObject_SetItem(snap.ptr(), "end_index"_k.ptr(), running.ptr()) < 0)
            throw py::error_already_set();
        running = start;
    }
    py::list slots;
    self.attr("hlink_slots"_k) = slots;
    py::object fontsKept = py::getattr(self, "_fonts"_k, py::none());
    if (!PyDict_Check(fontsKept.ptr())) {
        fontsKept = py::dict();
        self.attr("_fonts"_k) = fontsKept;
    }
    py::dict fonts = fontsKept;
    py::set fontsUsed, coloursUsed;
    // The options and range of every tag, in order, for one Tcl loop: a
    // call into Tcl per tag costs more than the tag itself (the arguments
    // made into Tcl objects and freed, the interpreter's lock taken).
    const Py_ssize_t count = PyList_GET_SIZE(entries.ptr());
    py::list specs(count * kTagWords);
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* e = PyList_GET_ITEM(entries.ptr(), i);
        py::object name = pairPart(e, 0), snap = pairPart(e, 1);
        py::object config = item(snap, "config"_k);
        py::str f = fontFor(fonts, w, tkapp, item(snap, "font"_k));
        py::object background = item(config, "background"_k), foreground = item(config, "foreground"_k);
        fontsUsed.add(f);
        for (const py::object& c : {background, foreground})
            if (PyUnicode_Check(c.ptr()) && PyUnicode_GetLength(c.ptr()) > 0) coloursUsed.add(c);
        const py::object words[kTagWords] = {
            name, f, background, foreground, item(config, "justify"_k), item(config, "tabs"_k)};
        for (Py_ssize_t k = 0; k < kTagWords; ++k)
            PyList_SET_ITEM(specs.ptr(), i * kTagWords + k, py::object(words[k]).release().ptr());
    }
    if (count) {
        tkapp.attr("eval"_k)(kTagLoop);
        tkapp.attr("call"_k)("::zuvo::html::tags"_k, tk.path, specs);
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* e = PyList_GET_ITEM(entries.ptr(), i);
        py::object name = pairPart(e, 0), snap = pairPart(e, 1);
        py::object link = item(item(snap, "bind"_k), "link"_k);
        if (truth(link)) {
            py::object slot = G("HLinkSlot"_k)(w, name, link);
            slots.append(slot);
            w.attr("tag_bind"_k)(name, "<Button-1>", slot.attr("call"_k));
            w.attr("tag_bind"_k)(name, "<Leave>", slot.attr("leave"_k));
            w.attr("tag_bind"_k)(name, "<Enter>", slot.attr("enter"_k));
        }
    }
    keepLoaded(self, w, fontsUsed, coloursUsed);
}

}  // namespace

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
    c.def("_w_tags_add", {"self"}, [](Self self) { snapshot(self); });
    c.def("_stack_get_main_key", {"self", "key"}, [](Self, Arg<"key"> key) { return mainKey(key); });
    c.def("_stack_add", {"self", "tag", "key", {"value", py::none()}},
          [](Self self, Arg<"tag"> tag, Arg<"key"> key, Arg<"value"> value) {
              py::str main = mainKey(key);
              push(StackSet(self), main, key, tag, value);
          });
    c.def("_stack_index", {"self", "tag", "key"}, [](Self self, Arg<"tag"> tag, Arg<"key"> key) {
        py::str main = mainKey(key);
        return indexOf(stackOf(StackSet(self), main, key), tag);
    });
    c.def("_stack_pop", {"self", "tag", "key"}, [](Self self, Arg<"tag"> tag, Arg<"key"> key) {
        py::str main = mainKey(key);
        return pop(StackSet(self), main, key, tag);
    });
    c.def("_parse_styles", {"self", "tag", "attrs"}, [](Self self, Arg<"tag"> tag, Arg<"attrs"> attrs) {
        if (!PyDict_Check(attrs.ptr())) refuseType("attrs", "must be a dict of parsed attributes", attrs);
        parseStyles(self, tag, Declared::from(item(attrs, "style"_k)), item(attrs, "href"_k));
    });
    c.def("handle_starttag", {"self", "tag", "attrs"},
          [](Self self, Arg<"tag"> tag, Arg<"attrs"> attrs) { startTag(self, std::move(tag), attrs); });
    c.def("handle_charref", {"self", "data"}, [](Self self, Arg<"data"> data) {
        try {
            PyObject* n = PyUnicode_Check(data.ptr()) ? PyLong_FromUnicodeObject(data.ptr(), 10) : nullptr;
            if (!n) throw py::error_already_set();
            py::object code = py::reinterpret_steal<py::object>(n);
            py::object ch = py::module_::import("builtins").attr("chr"_k)(code);
            insert(tkOf(self), tkText(ch));
        } catch (py::error_already_set&) {
            // not a decimal code point, or nothing to insert into: nothing shows
        } catch (std::exception&) {
        }
    });
    c.def("_insert_new_line", {"self", {"double", false}},
          [](Self self, Arg<"double"> twice) { newLine(self, py::bool_(twice)); });
    c.def("_text_rstrip", {"self"}, [](Self self) { rstripText(self); });
    c.def("_remove_last_space", {"self"}, [](Self self) { removeLastSpace(tkOf(self)); });
    c.def("_remove_multi_spaces", {"self", "data"}, [](Self, Arg<"data"> data) {
        if (!PyUnicode_Check(data.ptr())) refuseType("data", "must be a str", data);
        return collapseSpaces(data);
    });
    c.def("handle_data", {"self", "data"}, [](Self self, Arg<"data"> text) { data(self, std::move(text)); });
    c.def("handle_endtag", {"self", "tag"}, [](Self self, Arg<"tag"> tag) { endTag(self, std::move(tag)); });
    c.def("_w_tags_apply_all", {"self"}, [](Self self) { applyAll(self); });
    c.def(
        "w_set_html", {"self", "w", "html", "strip"}, [](Self self, Arg<"w"> w, Arg<"html"> html, Arg<"strip"> strip) {
            if (!PyUnicode_Check(html.ptr())) refuseType("html", "must be a str", html);
            const bool stripOn = py::bool_(strip);
            // Markup left open by an earlier document (an unterminated tag)
            // never reaches this one.
            self.attr("reset"_k)();
            self.attr("_w"_k) = w;
            self.attr("stack"_k) = G("deepcopy"_k)(G("DEFAULT_STACK"_k));
            push(StackSet(self), "config"_k, "background"_k, "__DEFAULT__"_k, w.attr("cget"_k)("background"));
            push(StackSet(self), "font"_k, "family"_k, "__DEFAULT__"_k, self.attr("DEFAULT_TEXT_FONT_FAMILY"_k));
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
                const bool own = Py_TYPE(self.ptr()) == reinterpret_cast<PyTypeObject*>(G("HTMLTextParser"_k).ptr()) &&
                                 textIs(py::str(tk("index", "end-1c")), "1.0");
                ShadowScope scope(own ? tk.path : py::object(), w, tk);
                if (own) g_stacks = StackCache::read(self);
                snapshot(self);
                try {
                    self.attr("feed"_k)(html);
                } catch (...) {
                    // What the handlers gave before the failure stays in the
                    // widget, as it would have without the wait.
                    try {
                        if (g_shadow.on(tk)) flush(tk);
                    } catch (py::error_already_set&) {
                    }
                    throw;
                }
                if (g_shadow.on(tk)) flush(tk);
            }
            applyAll(self);
            py::delattr(self, "_w");
        });
    c.finish();
}

}  // namespace zuvo::html
