// The document behind the project file: a small XML tree, its writer and its
// reader. Texts are UTF-8. Nothing here sees Python except the reader's use
// of the interpreter's own expat (pyexpat's C interface).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PyExpat_CAPI;

namespace zuvo::codegen::xml {

struct Node;
using NodePtr = std::shared_ptr<Node>;

// The kinds keep the DOM's node type numbers.
enum class Kind : int { Element = 1, Text = 3, CData = 4, Instruction = 7, Comment = 8, Document = 9 };

struct Node {
    Kind kind;
    std::string name;                                             // element tag, instruction target
    std::string data;                                             // text, CDATA, comment, instruction data
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::vector<NodePtr> children;

    explicit Node(Kind k, std::string n = {}, std::string d = {}) : kind(k), name(std::move(n)), data(std::move(d)) {}
    // Frees a subtree without recursing: a file may nest elements deeper
    // than the stack would take.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// A document holding only the empty root element `rootName`.
NodePtr newDocument(std::string rootName);
// The document's root element, or nullptr.
NodePtr rootOf(const Node& document);

// The file's bytes: the declaration, then the tree with one tab per level, as
// the project file's layout prescribes. `lineEnd` ends every line and
// replaces every line feed inside texts, as a file written as text on that
// platform has it. Attribute values escape & < > " and write tab, line feed
// and carriage return as character references, so they read back unchanged;
// a block text holding "]]>" is split after the "]]" over adjacent CDATA
// sections, which the reader joins again.
std::string serialize(const Node& document, std::string_view lineEnd);

// A parse that failed: expat's error code and position (line from 1, column
// from 0), or code 0 with a message of the reader's own.
struct ParseError {
    int code = 0;
    unsigned long line = 0, column = 0;
    std::string message;
};

// Parses a whole file with expat, keeping whitespace between elements as text
// nodes and each CDATA section as a node (a section ending in "]]" and the
// one right after it starting with ">" as one, as the writer splits them), and
// checking namespace prefixes as a namespace-aware parser does. Returns the
// document, or nullptr with `error` filled.
NodePtr parse(const PyExpat_CAPI& expat, std::string_view bytes, unsigned long hashSalt, ParseError& error);

}  // namespace zuvo::codegen::xml
