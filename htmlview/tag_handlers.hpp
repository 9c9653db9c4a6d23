// The parser's handlers: what start tags, text and end tags do to the
// widget's text and to the style stacks, with the white space and line
// ends of a page laid out as it flows.
#pragma once

#include "htmlview.hpp"
#include "render.hpp"

namespace zuvo::html {

void startTag(Render& r, const py::handle& self, py::object tag, const py::handle& rawAttrs);
void data(Render& r, const py::handle& self, py::object text);
void endTag(Render& r, const py::handle& self, py::object tag);

// Records the top of every style stack at the end of the text (`_w_tags`).
void snapshot(Render& r, const py::handle& self);

// The parser's `strip`: white space laid out as it flows.
bool stripping(const py::handle& self);
// Ends the line (`twice`: leaves an empty line) unless the text ends so.
void newLine(Render& r, const py::handle& self, bool twice);
// Removes a space that ends the text.
void removeLastSpace(Render& r, const TkCalls& tk);
// Removes up to three spaces or line ends that end the text.
void rstripText(Render& r, const py::handle& self);
// Runs of spaces made one.
py::str collapseSpaces(py::object data);

}  // namespace zuvo::html
