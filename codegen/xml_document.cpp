/*
 * Builds, writes and reads the project file's XML tree, in which each Node owns its children
 * through shared pointers. serialize runs a Writer over the tree with an explicit stack of open
 * elements. For each element it chooses a self-closing tag, text inline between the tags, or
 * children on lines of their own. parse feeds the bytes to expat in chunks; C callbacks forward
 * each event to one Builder, which grows the tree through its own stack of open elements, joins
 * split CDATA sections again and checks namespace prefixes. The first error the Builder records
 * stops all further building.
 */
#include "xml_document.hpp"

#include "expat.hpp"

#include <cstddef>
#include <cstring>

namespace zuvo::codegen::xml {

Node::~Node() {
    // The children are moved out first, so the members' own destruction finds nothing left to
    // recurse into. Each popped node's children go onto this list and are cleared before its last
    // handle drops, so its destructor runs with no children and deep nesting costs heap rather
    // than stack.
    std::vector<NodePtr> pending = std::move(children);
    while (!pending.empty()) {
        NodePtr n = std::move(pending.back());
        pending.pop_back();
        // Only a node that goes with this one is taken apart; one still held
        // elsewhere (a caller's handle) keeps its subtree.
        if (n.use_count() == 1) {
            for (NodePtr& c : n->children) pending.push_back(std::move(c));
            n->children.clear();
        }
    }
}

// The document node's only child is the root element; callers reach it through rootOf to add
// attributes and children.
NodePtr newDocument(std::string rootName) {
    auto doc = std::make_shared<Node>(Kind::Document);
    doc->children.push_back(std::make_shared<Node>(Kind::Element, std::move(rootName)));
    return doc;
}

// Comments and instructions before the root are skipped; the first element child is returned.
NodePtr rootOf(const Node& document) {
    for (const NodePtr& c : document.children)
        if (c->kind == Kind::Element) return c;
    return nullptr;
}

// --- writing -----------------------------------------------------------------

namespace {

// Accumulates the whole file in out_. lineEnd_ is a view, so the text it refers to must outlive
// the Writer, which holds for serialize's single call.
class Writer {
public:
    explicit Writer(std::string_view lineEnd) : lineEnd_(lineEnd) {}

    void document(const Node& doc) {
        out_ += R"(<?xml version="1.0" encoding="utf-8"?>)";
        newline();
        // The document's children are written at depth 0: the root, and any comment or instruction
        // beside it.
        for (const NodePtr& c : doc.children) tree(*c, 0);
    }

    std::string take() { return std::move(out_); }

private:
    // An element whose children are being written. next is the index of the next child to visit;
    // depth is the element's own indent, so its children go at depth + 1 and its end tag back at
    // depth.
    struct Open {
        const Node* element;
        std::size_t next;
        int depth;
    };

    void newline() { out_ += lineEnd_; }
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth), '\t'); }

    // A text as written in the file: line feeds become the platform's line end.
    void raw(std::string_view s) {
        // With a plain line feed as the line end the text goes through unchanged.
        if (lineEnd_ == "\n") {
            out_ += s;
            return;
        }
        for (char ch : s) {
            if (ch == '\n')
                out_ += lineEnd_;
            else
                out_ += ch;
        }
    }

    // & < " > as entity references; in attribute values also tab, line feed
    // and carriage return as character references, which a parser keeps
    // where it would turn the characters themselves into blanks.
    void escaped(std::string_view s, bool attribute) {
        // plain marks the start of the run not yet copied. flush copies s[plain, upto) and skips
        // the character at upto, which the caller replaces with its reference. For example, in
        // "a<b" at i = 1, flush copies "a", "&lt;" follows, plain becomes 2, and the final raw
        // copies "b".
        std::size_t plain = 0;
        auto flush = [&](std::size_t upto) {
            raw(s.substr(plain, upto - plain));
            plain = upto + 1;
        };
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char* ref = nullptr;
            switch (s[i]) {
                case '&':
                    ref = "&amp;";
                    break;
                case '<':
                    ref = "&lt;";
                    break;
                case '"':
                    ref = "&quot;";
                    break;
                case '>':
                    ref = "&gt;";
                    break;
                case '\t':
                    // In element text, tab, line feed and carriage return stay as they are, and
                    // raw turns each line feed into the line end.
                    ref = attribute ? "&#9;" : nullptr;
                    break;
                case '\n':
                    ref = attribute ? "&#10;" : nullptr;
                    break;
                case '\r':
                    ref = attribute ? "&#13;" : nullptr;
                    break;
                default:
                    break;
            }
            if (!ref) continue;
            flush(i);
            out_ += ref;
        }
        raw(s.substr(plain));
    }

    // Example: s = "x]]>y" finds at = 1 and writes "x]]", then closes and reopens the section,
    // leaving ">y". The output is <![CDATA[x]]]]><![CDATA[>y]]>, which the reader joins back into
    // one node.
    void cdata(std::string_view s) {
        out_ += "<![CDATA[";
        // "]]>" would end the section: the "]]" stays in this section and the
        // ">" opens the next.
        for (std::size_t at; (at = s.find("]]>")) != std::string_view::npos; s.remove_prefix(at + 2)) {
            raw(s.substr(0, at + 2));
            out_ += "]]><![CDATA[";
        }
        raw(s);
        out_ += "]]>";
    }

    // A node at `depth` tabs. An element whose children go on lines of their
    // own is left open on the stack.
    void visit(const Node& n, int depth, std::vector<Open>& open) {
        switch (n.kind) {
            case Kind::Element: {
                indent(depth);
                out_ += '<';
                out_ += n.name;
                for (const auto& [name, value] : n.attributes) {
                    out_ += ' ';
                    out_ += name;
                    out_ += "=\"";
                    escaped(value, true);
                    out_ += '"';
                }
                // An element with no children gives <name/>. A single text or CDATA child goes
                // between the tags on one line, so no layout whitespace enters it. Otherwise each
                // child goes on its own line and tree writes the end tag later.
                if (n.children.empty()) {
                    out_ += "/>";
                    newline();
                } else if (n.children.size() == 1 &&
                           (n.children[0]->kind == Kind::Text || n.children[0]->kind == Kind::CData)) {
                    out_ += '>';
                    inlineText(*n.children[0]);
                    endTag(n);
                } else {
                    out_ += '>';
                    newline();
                    // tree visits this element's children from index 0 and then closes it at this
                    // depth.
                    open.push_back({&n, 0, depth});
                }
                break;
            }
            case Kind::Text:
                indent(depth);
                escaped(n.data, false);
                newline();
                break;
            case Kind::CData:
                // A CDATA node among several children gets neither indent nor line end, so the
                // next node follows it directly.
                cdata(n.data);
                break;
            case Kind::Comment:
                indent(depth);
                out_ += "<!--";
                raw(n.data);
                out_ += "-->";
                newline();
                break;
            case Kind::Instruction:
                indent(depth);
                out_ += "<?";
                out_ += n.name;
                out_ += ' ';
                raw(n.data);
                out_ += "?>";
                newline();
                break;
            // A document node inside a tree writes nothing, and its children are not visited.
            case Kind::Document:
                break;
        }
    }

    void inlineText(const Node& n) {
        if (n.kind == Kind::Text)
            escaped(n.data, false);
        else
            cdata(n.data);
    }

    void endTag(const Node& n) {
        out_ += "</";
        out_ += n.name;
        out_ += '>';
        newline();
    }

    // Depth-first without recursion: a read file may nest deeply.
    void tree(const Node& top, int depth) {
        std::vector<Open> open;
        visit(top, depth, open);
        while (!open.empty()) {
            Open& o = open.back();
            if (o.next < o.element->children.size()) {
                const Node& child = *o.element->children[o.next++];
                // The depth is read before visit, which may push onto open, reallocate it and
                // leave o dangling.
                const int d = o.depth + 1;
                visit(child, d, open);
                continue;
            }
            indent(o.depth);
            endTag(*o.element);
            open.pop_back();
        }
    }

    std::string_view lineEnd_;
    std::string out_;
};

}  // namespace

// One Writer per call; the text is moved out when done.
std::string serialize(const Node& document, std::string_view lineEnd) {
    Writer w(lineEnd);
    w.document(document);
    return w.take();
}

// --- reading -----------------------------------------------------------------

namespace {

// The CDATA markers exactly as expat passes them to the default handler.
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

// State of one parse, reached from every expat callback through the user data pointer, so it must
// stay at one address while the parser runs.
struct Builder {
    const PyExpat_CAPI& expat;
    XML_Parser parser = nullptr;
    // Owns the whole tree. open, cdata and split hold raw pointers into it, which stay valid
    // because each node is owned by its parent's children.
    NodePtr doc = std::make_shared<Node>(Kind::Document);
    std::vector<Node*> open;  // the elements entered and not yet left
    // True between a CDATA open marker and its close.
    bool inCdata = false;
    Node* cdata = nullptr;  // the section that character data goes to
    Node* split = nullptr;  // the section the one just opened may continue
    // Prefixes declared by each open element, to check prefixed names
    // against ("xml" is always bound).
    std::vector<std::vector<std::string>> declared;
    bool failed = false;
    ParseError error;

    // Content before or after the root goes to the document node itself.
    Node& current() { return open.empty() ? *doc : *open.back(); }

    void add(NodePtr n) { current().children.push_back(std::move(n)); }

    // Only the first error is kept. After it every handler returns at once, and parse feeds no
    // further chunk.
    void fail(int code) {
        if (failed) return;
        failed = true;
        error.code = code;
        error.line = expat.GetErrorLineNumber(parser);
        error.column = expat.GetErrorColumnNumber(parser);
    }

    // Every open scope is searched, because a prefix declared by any ancestor is still in force.
    bool bound(std::string_view prefix) const {
        if (prefix == "xml") return true;
        for (const auto& scope : declared)
            for (const std::string& p : scope)
                if (p == prefix) return true;
        return false;
    }

    // A name with a colon is prefix:local; the prefix must be declared.
    bool prefixBound(std::string_view name) const {
        const std::size_t colon = name.find(':');
        // For example, "a" has no prefix and passes, "p:a" needs p bound, and ":a" is refused.
        return colon == std::string_view::npos || (colon > 0 && bound(name.substr(0, colon)));
    }

    void start(const XML_Char* name, const XML_Char** atts) {
        if (failed) return;
        // Character data after this point is no longer CDATA content.
        inCdata = false;
        auto e = std::make_shared<Node>(Kind::Element, name);
        std::vector<std::string> scope;
        for (const XML_Char** a = atts; a[0]; a += 2) {
            std::string_view n(a[0]);
            if (n.starts_with("xmlns:")) {
                // xmlns:p="" would undeclare a prefix, which is refused before the element joins
                // the tree.
                if (!*a[1]) return fail(XML_ERROR_UNDECLARING_PREFIX);
                scope.emplace_back(n.substr(6));
            }
            e->attributes.emplace_back(a[0], a[1]);
        }
        // The element's own declarations are pushed before its name is checked, so <p:a
        // xmlns:p="u"> is accepted.
        declared.push_back(std::move(scope));
        if (!prefixBound(e->name)) return fail(XML_ERROR_UNBOUND_PREFIX);
        for (const auto& attribute : e->attributes) {
            std::string_view n(attribute.first);
            // xmlns and xmlns:* attributes are the declarations themselves and are not
            // prefix-checked.
            if (!n.starts_with("xmlns") && !prefixBound(n)) return fail(XML_ERROR_UNBOUND_PREFIX);
        }
        // The raw pointer stays valid after the move, because the node now belongs to its parent's
        // children.
        Node* raw = e.get();
        add(std::move(e));
        open.push_back(raw);
    }

    void end() {
        if (failed) return;
        inCdata = false;
        open.pop_back();
        declared.pop_back();
    }

    // Expat may deliver one run of text in several calls. Consecutive calls outside CDATA are
    // appended to the last text child, so that node holds the whole run.
    void characters(const XML_Char* s, int len) {
        if (failed) return;
        std::string_view text(s, static_cast<std::size_t>(len));
        auto& siblings = current().children;
        if (inCdata) {
            if (!cdata) {
                // The first data of a section decides. It continues the preceding section only if
                // that one ended in "]]" and this data starts with ">", which is the pattern the
                // writer's split leaves.
                if (split && text.starts_with('>')) {
                    cdata = split;
                } else {
                    siblings.push_back(std::make_shared<Node>(Kind::CData));
                    cdata = siblings.back().get();
                }
                split = nullptr;
            }
            cdata->data += text;
            return;
        }
        if (!siblings.empty() && siblings.back()->kind == Kind::Text)
            siblings.back()->data += text;
        else
            siblings.push_back(std::make_shared<Node>(Kind::Text, std::string(), std::string(text)));
    }

    // The CDATA markers reach the default handler. The writer splits a text
    // holding "]]>" into a section ending in "]]" and one starting with ">":
    // only such a pair is joined again. Any other section that follows
    // another is a node of its own, so a later one replaces an earlier one
    // for whoever reads the block text. An empty section adds no node.
    void markup(const XML_Char* s, int len) {
        if (failed) return;
        std::string_view m(s, static_cast<std::size_t>(len));
        // Opening a section only records which sibling it may continue. The node itself is made on
        // the section's first character data.
        if (m == kCdataOpen) {
            inCdata = true;
            cdata = nullptr;
            auto& siblings = current().children;
            split = !siblings.empty() && siblings.back()->kind == Kind::CData && siblings.back()->data.ends_with("]]")
                        ? siblings.back().get()
                        : nullptr;
        } else if (m == kCdataClose && inCdata) {
            inCdata = false;
        }
    }

    void comment(const XML_Char* data) {
        if (failed) return;
        // A comment or instruction ends any CDATA run, so a section after it is never joined to
        // one before it.
        inCdata = false;
        add(std::make_shared<Node>(Kind::Comment, std::string(), data));
    }

    void instruction(const XML_Char* target, const XML_Char* data) {
        if (failed) return;
        inCdata = false;
        add(std::make_shared<Node>(Kind::Instruction, target, data));
    }
};

// Recovers the Builder from expat's user data pointer.
Builder& builder(void* userData) { return *static_cast<Builder*>(userData); }

extern "C" {
// Handlers with C linkage for expat to call; each forwards to the Builder set as user data.
void onStart(void* u, const XML_Char* name, const XML_Char** atts) { builder(u).start(name, atts); }
void onEnd(void* u, const XML_Char*) { builder(u).end(); }
void onCharacters(void* u, const XML_Char* s, int len) { builder(u).characters(s, len); }
void onMarkup(void* u, const XML_Char* s, int len) { builder(u).markup(s, len); }
void onComment(void* u, const XML_Char* data) { builder(u).comment(data); }
void onInstruction(void* u, const XML_Char* target, const XML_Char* data) { builder(u).instruction(target, data); }
}

}  // namespace

NodePtr parse(const PyExpat_CAPI& expat, std::string_view bytes, unsigned long hashSalt, ParseError& error) {
    Builder b{expat};
    // Builder b and freeParser live in this frame, so the user data pointer stays valid during
    // every Parse call and the parser is freed on every return after creation.
    b.parser = expat.ParserCreate_MM(nullptr, nullptr, nullptr);
    if (!b.parser) {
        error.message = "out of memory for the XML parser";
        return nullptr;
    }
    struct Free {
        const PyExpat_CAPI& e;
        XML_Parser p;
        ~Free() { e.ParserFree(p); }
    } freeParser{expat, b.parser};
    // The salt is set only when the interface provides the function.
    if (expat.SetHashSalt) expat.SetHashSalt(b.parser, hashSalt);
    expat.SetUserData(b.parser, &b);
    expat.SetElementHandler(b.parser, onStart, onEnd);
    expat.SetCharacterDataHandler(b.parser, onCharacters);
    // The expanding default handler gets markup that has no handler of its own, the CDATA markers
    // included, while internal entities still expand into character data.
    expat.SetDefaultHandlerExpand(b.parser, onMarkup);
    expat.SetCommentHandler(b.parser, onComment);
    expat.SetProcessingInstructionHandler(b.parser, onInstruction);
    // Encodings expat does not know are handled by the interpreter's own default handler.
    expat.SetUnknownEncodingHandler(b.parser, expat.DefaultUnknownEncodingHandler, nullptr);

    // Parse takes an int length: a larger file goes in chunks.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    bool ok = true;
    do {
        const std::size_t n = bytes.size() < kChunk ? bytes.size() : kChunk;
        const bool last = n == bytes.size();
        ok = expat.Parse(b.parser, bytes.data(), static_cast<int>(n), last) != XML_STATUS_ERROR;
        bytes.remove_prefix(n);
    } while (ok && !b.failed && !bytes.empty());

    // A Builder error takes precedence: the handlers stop building, but expat's own status may
    // still be success.
    if (b.failed) {
        error = b.error;
        return nullptr;
    }
    if (!ok) {
        error.code = expat.GetErrorCode(b.parser);
        error.line = expat.GetErrorLineNumber(b.parser);
        error.column = expat.GetErrorColumnNumber(b.parser);
        return nullptr;
    }
    return b.doc;
}

}  // namespace zuvo::codegen::xml
