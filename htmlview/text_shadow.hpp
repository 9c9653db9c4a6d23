// What a render knows of the end of its widget's text, so that the
// handlers' questions (the last characters, the end index) cost no round
// trip to Tcl.
#pragma once

#include "htmlview.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace zuvo::html {

// Following only while the parser's own handlers feed an emptied widget:
// every change then goes through the operations below. A code point Tk
// counts as two (beyond the basic plane) or the deletion of a line end
// ends it, and the questions go to Tk again. Not following, each operation
// is the plain Tk command.
//
// Text given while following waits in `pending` and goes to Tk in one
// insert when Tk is next written to or asked about the text, or the page
// ends: a trailing space that a line end takes back never reaches Tk.
class TextShadow {
public:
    // Follows the widget of Tcl path `path`, whose text is empty.
    void follow(py::object path);
    bool on(const TkCalls& tk) const { return path_ && path_.ptr() == tk.path.ptr(); }
    // Gives Tk the text still waiting.
    void flush(const TkCalls& tk);

    // The text of the last one ("end-2c") or two ("end-3c") characters, or
    // any other range `tk get` reads.
    py::str getText(const TkCalls& tk, const char* from, const char* to);
    // The index of the end of the text ("end-1c").
    py::str endIndex(const TkCalls& tk);
    bool atLineStart(const TkCalls& tk);
    // Inserts at the insert mark.
    void insert(const TkCalls& tk, const py::handle& text);
    // Deletes the last character, a space or a line end.
    void deleteLast(const TkCalls& tk);
    // Inserts the Tk image named `photo` at the insert mark.
    void insertPicture(const TkCalls& tk, const py::handle& photo);

private:
    static constexpr long kPicture = -1;
    static constexpr std::size_t kTail = 8;

    py::object path_;  // the widget's Tcl path while following
    long long line_ = 1, col_ = 0, count_ = 0;
    std::vector<long> tail_;  // the last items: code points, or kPicture
    std::u32string pending_;

    void push(long item);
    // The last `n` items are all known.
    bool holds(std::size_t n) const;
    // From here on the questions go to Tk.
    void stopFollowing(const TkCalls& tk);
    py::str lastItemsText(std::size_t n) const;
};

}  // namespace zuvo::html
