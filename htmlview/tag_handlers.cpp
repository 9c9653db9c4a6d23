/*
 * The parser's handlers for start tags, text and end tags, writing into the Tk text widget through
 * the render's TextShadow and pushing and popping the style stacks per element. startTag pushes
 * the element's styles, starts lists and list items, inserts pictures, records the element in
 * `html_tags` and breaks lines; data inserts text, flowed unless strip is off or the last open
 * element is pre or code; endTag pops the styles again and ends lines. startTag and endTag finish
 * with snapshot, which stores the top of every stack in `_w_tags` under the current end index, so
 * text from there on gets the look then in force.
 */
#include "tag_handlers.hpp"

#include "fast_calls.hpp"
#include "inline_styles.hpp"

#include <string>
#include <vector>

namespace zuvo::html {

namespace {

// data reads this to tell pre, code and list contexts apart.
py::object lastOpen(const py::handle& self) {
    py::list tags = self.attr("html_tags"_k);
    return tags.empty() ? py::none() : py::object(tags[py::len(tags) - 1]);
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
    // One more than the text for the space that always ends it.
    out.reserve(static_cast<std::size_t>(n) + 1);
    // Example: "a\n\tb" gives 'a', then a space for '\n', the '\t' space is dropped after it, then
    // 'b', and the closing put gives "a b ".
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

// --- pictures --------------------------------------------------------------

// The file a src names: a relative path counts from the page's folder when
// the parser has one (image_folder), else from the working folder; absolute
// paths and URLs are used as they are.
py::object picturePath(const py::handle& self, const py::handle& src) {
    py::object folder = self.attr("image_folder"_k);
    // A missing or non-string folder leaves every src as it is.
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
    // Values such as "0", "-5" or anything beyond kScreenMost are refused, and `out` keeps the
    // picture's own size for that side.
    if (!decimalValue(py::str(v), n) || n < 1 || n > kScreenMost) return false;
    out = n;
    return true;
}

void insertPicture(Render& r, const py::handle& self, const py::handle& src, const Attrs& attrs) {
    py::object path = picturePath(self, src);
    py::object os = G("os"_k);
    py::object st;
    try {
        st = os.attr("stat"_k)(path);
    } catch (py::error_already_set& e) {
        // A missing file, a bad path type or a path str cannot hold only drop the picture; other
        // errors go on.
        if (e.matches(PyExc_OSError) || e.matches(PyExc_ValueError) || e.matches(PyExc_TypeError)) return;
        throw;
    }
    const long long mode = st.attr("st_mode"_k).cast<long long>();
    // The file type bits (S_IFMT) must be those of a regular file (S_IFREG), so folders and
    // devices are never opened.
    if ((mode & 0170000) != 0100000) return;  // not a regular file
    // Keyed by the file's time and size too, so a picture changed on disk is
    // read again; the older entry of that path goes.
    py::tuple cacheKey = py::make_tuple(path, st.attr("st_mtime_ns"_k), st.attr("st_size"_k));
    py::dict cache = self.attr("cached_images"_k);
    py::object image;
    if (cache.contains(cacheKey)) {
        image = cache[cacheKey];
    } else {
        // copy() reads the pixels into memory so the file can be closed, on failure too.
        py::object opened = G("Image"_k).attr("open"_k)(path);
        try {
            image = opened.attr("copy"_k)();  // reads the pixels; the file is closed below
        } catch (...) {
            opened.attr("close"_k)();
            throw;
        }
        opened.attr("close"_k)();
        // Collected first because the dict cannot change while it is iterated.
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
    // w and h start as the picture's size; only a valid attribute replaces its side, so
    // width="200" alone gives (200, own height).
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
    // Tkinter deletes an image once its Python object is collected, so the parser keeps each one.
    self.attr("images"_k).attr("append"_k)(photo);
    TkCalls tk = r.tkOf(self);
    // Through the shadow, so pending text goes to Tk first and the picture counts as one column.
    r.shadow.insertPicture(tk, py::str(photo));
}

// --- lists ------------------------------------------------------------------

py::list tabStops(long long n) {
    // Two stops per level: the number ends right-aligned at 30k and the text starts at 30k+5; for
    // two levels 30 RIGHT 35 LEFT 60 RIGHT 65 LEFT.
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

void startList(Render& r, const py::handle& self, const py::handle& tag, bool ordered, const Attrs& attrs) {
    py::list lists = self.attr("list_tags"_k);
    if (ordered) {
        py::object type = attrs.type;
        py::object kinds = G("HTML"_k).attr("TypeOrderedList"_k);
        // Any other type falls back to decimal numbering.
        if (!(type.equal(kinds.attr("_1"_k)) || type.equal(kinds.attr("a"_k)) || type.equal(kinds.attr("A"_k))))
            type = kinds.attr("_1"_k);
        lists.append(G("ListTag"_k)(true, type));
    } else {
        lists.append(G("ListTag"_k)(false));
    }
    // After the append, so the count includes the new list.
    push(r.stacksOf(self), "config"_k, "tabs"_k, tag, tabStops(static_cast<long long>(py::len(lists))));
}

void listItem(Render& r, const py::handle& self, const py::handle& tag) {
    py::list lists = self.attr("list_tags"_k);
    const auto level = py::len(lists);
    // An li outside any list adds nothing.
    if (level == 0) return;
    py::object inner = lists[level - 1];
    inner.attr("add"_k)();
    if (stripping(self)) newLine(r, self, false);
    py::object word = inner.attr("line_index"_k)();
    std::string marker = "\t";
    // Level 2 gives three tabs: to 30, to 35, then to 60, where the number ends right-aligned, and
    // ".\t" moves to 65.
    for (std::size_t i = 1; i < level; ++i) marker += "\t\t";
    py::str text = py::str(marker) + py::str(word) + py::str(py::bool_(inner.attr("ordered"_k)) ? ".\t" : "\t");
    // The marker is never underlined or struck through; snapshot records that look at its start,
    // and startTag's closing snapshot restores the element's look after it.
    push(r.stacksOf(self), "font"_k, "underline"_k, tag, py::bool_(false));
    push(r.stacksOf(self), "font"_k, "overstrike"_k, tag, py::bool_(false));
    snapshot(r, self);
    r.shadow.insert(r.tkOf(self), tkText(text));
    pop(r.stacksOf(self), "font"_k, "underline"_k, tag);
    pop(r.stacksOf(self), "font"_k, "overstrike"_k, tag);
}

// str.isspace(): not empty, and white space throughout.
bool allSpace(const py::handle& text) {
    PyObject* t = text.ptr();
    const Py_ssize_t n = PyUnicode_GET_LENGTH(t);
    const int kind = PyUnicode_KIND(t);
    const void* chars = PyUnicode_DATA(t);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!Py_UNICODE_ISSPACE(PyUnicode_READ(kind, chars, i))) return false;
    // Empty text counts as not white space, as with str.isspace().
    return n > 0;
}

}  // namespace

bool stripping(const py::handle& self) { return py::bool_(self.attr("strip"_k)); }

void snapshot(Render& r, const py::handle& self) {
    py::dict snap = topValues(r.stacksOf(self));
    py::object tags = self.attr("_w_tags"_k);
    // Keyed by an index such as "3.12": a later snapshot at the same index replaces the earlier
    // one, so only the last look set before any text there counts.
    if (PyObject_SetItem(tags.ptr(), r.shadow.endIndex(r.tkOf(self)).ptr(), snap.ptr()) < 0)
        throw py::error_already_set();
}

// --- white space and line ends -------------------------------------------

void removeLastSpace(Render& r, const TkCalls& tk) {
    // Tk's text always ends with a newline, so "end-2c" to "end-1c" is the last real character.
    if (textIs(r.shadow.getText(tk, "end-2c", "end-1c"), " ")) r.shadow.deleteLast(tk);
}

void newLine(Render& r, const py::handle& self, bool twice) {
    TkCalls tk = r.tkOf(self);
    // The last two characters, read once: when both are text (no picture
    // among them), they answer every question below.
    py::str two = r.shadow.getText(tk, "end-3c", "end-1c");
    // A trailing space goes first, so a line never ends in one.
    if (py::len(two) == 2 && PyUnicode_ReadChar(two.ptr(), 1) == ' ') {
        r.shadow.deleteLast(tk);
        two = r.shadow.getText(tk, "end-3c", "end-1c");
    } else if (py::len(two) != 2) {
        removeLastSpace(r, tk);
        two = r.shadow.getText(tk, "end-3c", "end-1c");
    }
    // An empty line already: nothing more even when `twice`.
    if (textIs(two, "\n\n")) return;
    // Example: text "ab\n" with `twice` ends in a line end, so one "\n" is added; "ab " loses its
    // space and gets "\n\n".
    const bool endsInNewLine = py::len(two) == 2 ? PyUnicode_ReadChar(two.ptr(), 1) == '\n'
                                                 : textIs(r.shadow.getText(tk, "end-2c", "end-1c"), "\n");
    if (endsInNewLine) {
        if (twice) r.shadow.insert(tk, py::str("\n"));
    } else {
        r.shadow.insert(tk, py::str(twice ? "\n\n" : "\n"));
    }
}

py::str collapseSpaces(py::object data) {
    py::handle two = "  "_k, one = " "_k;
    while (truth(call1(data, "__contains__"_k, two))) data = call2(data, "replace"_k, two, one);
    return data;
}

void rstripText(Render& r, const py::handle& self) {
    TkCalls tk = r.tkOf(self);
    // Each of three passes removes one trailing space or line end, if there is one.
    for (int i = 0; i < 3; ++i) {
        py::str last = r.shadow.getText(tk, "end-2c", "end-1c");
        if (textIs(last, " ") || textIs(last, "\n")) r.shadow.deleteLast(tk);
    }
}

// --- tags and text -----------------------------------------------------------

void startTag(Render& r, const py::handle& self, py::object tag, const py::handle& rawAttrs) {
    tag = elementName(tag);
    const Attrs attrs = readAttrs(rawAttrs);
    // parseStyles pushes the element's style attribute before the tag's own look.
    if (r.inGroup(tag, "STYLE_TAGS"_k)) {
        parseStyles(r, self, tag, attrs.style, attrs.href);
        if (isAny(tag, {"b", "strong"}) || r.inGroup(tag, "HEADING_TAGS"_k))
            push(r.stacksOf(self), "font"_k, "weight"_k, tag, py::str("bold"));
        else if (isAny(tag, {"i", "em"}))
            push(r.stacksOf(self), "font"_k, "slant"_k, tag, py::str("italic"));
        else if (textIs(tag, "a"))
            push(r.stacksOf(self), "bind"_k, "link"_k, tag, attrs.href);
        else if (textIs(tag, "ol"))
            startList(r, self, tag, true, attrs);
        else if (textIs(tag, "ul"))
            startList(r, self, tag, false, attrs);
        else if (textIs(tag, "li"))
            listItem(r, self, tag);
    } else if (textIs(tag, "img")) {
        const py::object& src = attrs.src;
        // Only a non-empty string src gives a picture.
        if (PyUnicode_Check(src.ptr()) && py::len(src) > 0) insertPicture(r, self, src, attrs);
    }
    if (stripping(self)) {
        // When stripping, br breaks the line instead of being recorded; other tags go to
        // `html_tags` for endTag and data.
        if (textIs(tag, "br"))
            newLine(r, self, false);
        else
            call1(self.attr("html_tags"_k), "append"_k, tag);
        // No break at the very start of the text, index "1.0".
        if (r.inGroup(tag, "NEW_LINE_TAGS"_k) && !textIs(r.shadow.endIndex(r.tkOf(self)), "1.0")) {
            if (textIs(tag, "div"))
                newLine(r, self, false);
            else if (isAny(tag, {"ul", "ol"}))
                newLine(r, self, py::len(self.attr("list_tags"_k)) == 1);
            else
                newLine(r, self, true);
        }
    }
    // Records the look where the element's content starts.
    snapshot(r, self);
}

void data(Render& r, const py::handle& self, py::object text) {
    TkCalls tk = r.tkOf(self);
    const bool strip = stripping(self);
    const py::object open = strip ? lastOpen(self) : py::none();
    // Without stripping, or in pre or code, text goes in as given.
    if (!strip || isAny(open, {"pre", "code"})) {
        r.shadow.insert(tk, tkText(text));
        return;
    }
    if (!PyUnicode_Check(text.ptr())) refuseType("data", "must be a str", text);
    // When stripping, empty or all-white text adds nothing.
    if (PyUnicode_GET_LENGTH(text.ptr()) == 0 || allSpace(text)) return;
    // The last character tells both tests apart, unless it is a picture
    // (which the text form leaves out): then the index tells.
    py::str last = r.shadow.getText(tk, "end-2c", "end-1c");
    // An empty answer means the last item is a picture or the text is empty; the end index then
    // decides.
    const bool lineStart = py::len(last) == 0 ? r.shadow.atLineStart(tk) : textIs(last, "\n");
    // Leading white space is dropped at a line start or after a space, so "a " then " b" gives "a
    // b ".
    text = flowed(text, lineStart || textIs(last, " "));
    // Text directly inside a ul or ol is indented two tabs per open list.
    if (isAny(open, {"ul", "ol"})) {
        std::string indent;
        for (std::size_t i = 0, n = py::len(self.attr("list_tags"_k)); i < n; ++i) indent += "\t\t";
        r.shadow.insert(tk, py::str(indent));
    }
    r.shadow.insert(tk, tkText(text));
}

void endTag(Render& r, const py::handle& self, py::object tag) {
    tag = elementName(tag);
    try {
        py::list open = self.attr("html_tags"_k);
        // From the end, so the innermost of nested same-named elements is closed.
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
    if (r.inGroup(tag, "STYLE_TAGS"_k)) {
        StackSet st = r.stacksOf(self);
        // pop takes only this tag's own topmost entry, so keys the element never pushed stay as
        // they are.
        pop(st, "config"_k, "foreground"_k, tag);
        pop(st, "config"_k, "background"_k, tag);
        pop(st, "config"_k, "justify"_k, tag);
        pop(st, "font"_k, "family"_k, tag);
        pop(st, "font"_k, "size"_k, tag);
        pop(st, "font"_k, "underline"_k, tag);
        pop(st, "font"_k, "overstrike"_k, tag);
        if (isAny(tag, {"b", "strong"}) || r.inGroup(tag, "HEADING_TAGS"_k)) {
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
    const bool newLineTag = r.inGroup(tag, "NEW_LINE_TAGS"_k);
    // The line end comes before the snapshot, so the snapshot covers the text after the element.
    if (newLineTag && strip) newLine(r, self, false);
    snapshot(r, self);
    if (newLineTag && strip) {
        if (isAny(tag, {"div", "ul", "ol"})) {
            // Closing a list nested in another, or a div inside a list, ends the line once without
            // an empty line.
            if (py::len(self.attr("list_tags"_k)) == 0) newLine(r, self, true);
        } else {
            newLine(r, self, true);
        }
    }
}

}  // namespace zuvo::html
