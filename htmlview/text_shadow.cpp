/*
 * Mirrors the end of a Tk text widget so the handlers can read its last characters and end index
 * without asking Tk. While following, insert updates the end's line and column, the last kTail
 * items (code points or kPicture) and the count of all items, and keeps the text in `pending_`;
 * flush sends it in one insert, and getText, deleteLast, insertPicture and stopFollowing flush
 * first when they need Tk. follow resets everything for an emptied widget; stopFollowing, and
 * deleteLast of anything but a space, end following, after which each call goes straight to Tk.
 */
#include "text_shadow.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zuvo::html {

void TextShadow::follow(py::object path) {
    *this = TextShadow();
    path_ = std::move(path);
}

void TextShadow::push(long item) {
    // Keeps the last kTail items, dropping the oldest; count_ counts every item ever pushed.
    if (tail_.size() == kTail) tail_.erase(tail_.begin());
    tail_.push_back(item);
    ++count_;
}

bool TextShadow::holds(std::size_t n) const {
    // Enough is known when the tail has n items or fewer than n exist at all: with count_ 1 and n
    // 2 the single character answers.
    return static_cast<long long>(tail_.size()) >= std::min<long long>(static_cast<long long>(n), count_);
}

void TextShadow::flush(const TkCalls& tk) {
    if (pending_.empty()) return;
    std::u32string text;
    text.swap(pending_);
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(), static_cast<Py_ssize_t>(text.size()));
    if (!s) throw py::error_already_set();
    // At the insert mark, where insert() aims.
    tk("insert"_k, "insert"_k, py::reinterpret_steal<py::object>(s));
}

void TextShadow::stopFollowing(const TkCalls& tk) {
    flush(tk);
    path_ = py::object();
}

py::str TextShadow::lastItemsText(std::size_t n) const {
    std::u32string out;
    const std::size_t have = std::min<std::size_t>(n, static_cast<std::size_t>(count_));
    for (std::size_t i = tail_.size() - have; i < tail_.size(); ++i)
        if (tail_[i] != kPicture) out += static_cast<char32_t>(tail_[i]);
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, out.data(), static_cast<Py_ssize_t>(out.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

py::str TextShadow::getText(const TkCalls& tk, const char* from, const char* to) {
    const std::string_view f(from);
    // Only the last one or two characters up to "end-1c" are answered from the tail; any other
    // range flushes and asks Tk.
    const std::size_t n = f == "end-2c" ? 1 : f == "end-3c" ? 2 : 0;
    if (n && on(tk) && std::string_view(to) == "end-1c" && holds(n)) return lastItemsText(n);
    if (on(tk)) flush(tk);
    return py::str(tk("get"_k, zuvo::key(from), zuvo::key(to)));
}

py::str TextShadow::endIndex(const TkCalls& tk) {
    if (on(tk)) {
        char text[48];
        // A long long has at most 19 digits and a sign, within the 20 bytes given.
        char* end = std::to_chars(text, text + 20, line_).ptr;
        *end++ = '.';
        end = std::to_chars(end, text + sizeof text, col_).ptr;
        PyObject* idx = PyUnicode_FromStringAndSize(text, end - text);
        if (!idx) throw py::error_already_set();
        return py::reinterpret_steal<py::str>(idx);
    }
    return py::str(tk("index"_k, "end-1c"_k));
}

bool TextShadow::atLineStart(const TkCalls& tk) {
    std::string idx = endIndex(tk);
    // "4.0" is a line start; "4.10" is not, its last two characters being "10".
    return idx.size() >= 2 && idx.compare(idx.size() - 2, 2, ".0") == 0;
}

void TextShadow::insert(const TkCalls& tk, const py::handle& text) {
    if (!on(tk)) {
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
        line_ += ends;
        // Example: "ab\ncd" has its last line end at 2 of 5, so the column becomes 2.
        col_ = n - lastEnd - 1;
    } else {
        col_ += n;
    }
    // Only the last kTail characters can stay in the tail; the rest are only counted: 20
    // characters add 12 here and 8 through push.
    const Py_ssize_t keep = std::min<Py_ssize_t>(n, static_cast<Py_ssize_t>(kTail));
    count_ += n - keep;
    for (Py_ssize_t i = n - keep; i < n; ++i) push(static_cast<long>(PyUnicode_READ(kind, chars, i)));
    const std::size_t at = pending_.size();
    pending_.resize(at + static_cast<std::size_t>(n));
    auto widen = [&](const auto* from) {
        // Copies each code unit widened to char32_t.
        std::copy(from, from + n, pending_.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (kind == PyUnicode_1BYTE_KIND)
        widen(static_cast<const Py_UCS1*>(chars));
    else if (kind == PyUnicode_2BYTE_KIND)
        widen(static_cast<const Py_UCS2*>(chars));
    else
        widen(static_cast<const Py_UCS4*>(chars));
}

void TextShadow::deleteLast(const TkCalls& tk) {
    const bool following = on(tk);
    const bool space = following && !tail_.empty() && tail_.back() == ' ';
    // A trailing space still waiting is dropped without reaching Tk.
    if (space && !pending_.empty()) {
        pending_.pop_back();
    } else {
        if (following) flush(tk);
        tk("delete"_k, "end-2c"_k, "end-1c"_k);
    }
    if (!following) return;
    // After deleting anything but a space the end's line and column are unknown, so following
    // stops.
    if (!space) {
        path_ = py::object();
        return;
    }
    tail_.pop_back();
    --count_;
    --col_;
}

void TextShadow::insertPicture(const TkCalls& tk, const py::handle& photo) {
    if (on(tk)) flush(tk);
    tk("image", "create", "insert", "-image", photo);
    if (!on(tk)) return;
    // A picture takes one column and one item.
    ++col_;
    push(kPicture);
}

}  // namespace zuvo::html
