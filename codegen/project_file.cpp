// The project file: `ZUVOParser` builds a document of blocks, writes it as
// the designer's XML file and reads one back block by block. The document is
// held natively (xml_document.hpp); `doc`, `root` and `child` are small
// views of it: the document, its root element and the root's live
// child-node list.
#include "codegen.hpp"
#include "expat.hpp"
#include "platform.hpp"
#include "xml_document.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <random>

namespace zuvo::codegen {

using namespace pybind11::literals;
using xml::Kind;
using xml::Node;
using xml::NodePtr;

namespace {

// The tag of the root element that newXML creates.
constexpr const char* kRootName = "zuvo4.1";
// Element names for a block's up to eight values, in writeBlock's parameter order; they also name
// the parameter in a refusal.
constexpr const char* kValueNames[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};

// --- the views ---------------------------------------------------------------

constexpr const char* kNodeCapsule = "zuvo.zuvoCodeGenerator.node";

// The two view classes defineViews makes; until it sets them, both objects are null and `viewed`
// matches nothing.
struct ViewClasses {
    py::object node, list;
};
// Made with the module and held for the life of the process, as the module.
ViewClasses& views() {
    // Allocated once and never deleted, so the two class references are never dropped during
    // static destruction.
    static auto* v = new ViewClasses();
    return *v;
}

// Capsule destructor: frees the heap copy of the shared pointer that `view` made, dropping that
// view's hold on the node.
void releaseNode(PyObject* capsule) { delete static_cast<NodePtr*>(PyCapsule_GetPointer(capsule, kNodeCapsule)); }

// Makes an instance through `__new__`, so `__init__` never runs, and stores a heap copy of the
// node pointer in a named capsule as `_node`. The node stays alive while any view of it lives.
py::object view(const py::object& cls, const NodePtr& n) {
    py::object v = cls.attr("__new__"_k)(cls);
    auto* held = new NodePtr(n);
    PyObject* capsule = PyCapsule_New(held, kNodeCapsule, releaseNode);
    if (!capsule) {
        delete held;
        throw py::error_already_set();
    }
    v.attr("_node"_k) = py::reinterpret_steal<py::object>(capsule);
    return v;
}
// A null node becomes None, as DOM attributes such as documentElement give for a missing node.
py::object nodeView(const NodePtr& n) { return n ? view(views().node, n) : py::object(py::none()); }
// The list view holds the parent, not a snapshot: its length and items are read from the parent's
// children at each call, so later changes show.
py::object listView(const NodePtr& parent) { return view(views().list, parent); }

// The node behind a view of class `cls`; nullptr for anything else.
NodePtr viewed(const py::handle& v, const py::object& cls) {
    // Both the class and the capsule name must match; an object of the right class whose `_node`
    // was replaced by anything else yields nullptr.
    if (!cls || !py::isinstance(v, cls)) return nullptr;
    py::object capsule = py::getattr(v, "_node"_k, py::none());
    if (!PyCapsule_IsValid(capsule.ptr(), kNodeCapsule)) return nullptr;
    return *static_cast<NodePtr*>(PyCapsule_GetPointer(capsule.ptr(), kNodeCapsule));
}

NodePtr viewedNode(const py::handle& self) {
    NodePtr n = viewed(self, views().node);
    if (!n) refuseType("self", "must be a node of a project document", self);
    return n;
}

NodePtr viewedList(const py::handle& self) {
    NodePtr n = viewed(self, views().list);
    if (!n) refuseType("self", "must be a node list of a project document", self);
    return n;
}

// The DOM-style name: fixed `#` names for text, CDATA, comment and document nodes, the stored name
// for every other kind.
const char* nodeName(const Node& n) {
    switch (n.kind) {
        case Kind::Text:
            return "#text";
        case Kind::CData:
            return "#cdata-section";
        case Kind::Comment:
            return "#comment";
        case Kind::Document:
            return "#document";
        default:
            return n.name.c_str();
    }
}

using Getter = py::object (*)(const NodePtr&);

// Wraps `get` in a builtins.property whose getter first resolves self to its node, so reading the
// attribute on a foreign object is refused.
py::object property(const char* qualname, Getter get) {
    py::object getter = makeCallable(qualname, {"self"}, [get](Self self) { return get(viewedNode(self)); });
    return py::module_::import("builtins").attr("property")(getter);
}

// What a reader of the document needs of the DOM: node types and names,
// texts, children, attributes.
void defineViews() {
    Class node("XMLNode");
    node.attr("nodeType", property("XMLNode.nodeType",
                                   [](const NodePtr& n) -> py::object { return py::int_(static_cast<int>(n->kind)); }));
    node.attr("nodeName",
              property("XMLNode.nodeName", [](const NodePtr& n) -> py::object { return py::str(nodeName(*n)); }));
    node.attr("data", property("XMLNode.data", [](const NodePtr& n) -> py::object {
                  // Elements and the document carry no character data, so they give None.
                  if (n->kind == Kind::Element || n->kind == Kind::Document) return py::none();
                  return py::str(n->data);
              }));
    node.attr("childNodes", property("XMLNode.childNodes", [](const NodePtr& n) -> py::object { return listView(n); }));
    // Only a document node has a root; on any other node this is None.
    node.attr("documentElement", property("XMLNode.documentElement", [](const NodePtr& n) -> py::object {
                  return n->kind == Kind::Document ? nodeView(xml::rootOf(*n)) : py::object(py::none());
              }));
    // Gives the first attribute with this name, or an empty text when none matches or when the
    // name cannot be encoded as UTF-8.
    node.def("getAttribute", {"self", "name"}, [](Self self, Arg<"name"> name) {
        NodePtr n = viewedNode(self);
        if (!PyUnicode_Check(name.ptr())) refuseType("name", "must be an attribute name text", name);
        if (auto wanted = utf8(name))
            for (const auto& [key, value] : n->attributes)
                if (key == *wanted) return py::str(value);
        return py::str("");
    });
    node.def("__repr__", {"self"}, [](Self self) {
        NodePtr n = viewed(self, views().node);
        return py::str(n ? "<XMLNode " + std::string(nodeName(*n)) + ">" : std::string("<XMLNode>"));
    });
    views().node = node.finish();

    Class list("XMLNodeList");
    list.def("__len__", {"self"}, [](Self self) { return py::int_(viewedList(self)->children.size()); });
    list.def("__getitem__", {"self", "index"}, [](Self self, Arg<"index"> index) {
        NodePtr n = viewedList(self);
        const auto size = static_cast<long long>(n->children.size());
        // A negative index counts from the end: with 3 children, -1 reads child 2, while -4 stays
        // negative and is refused.
        long long i = integer(index, "index");
        if (i < 0) i += size;
        if (i < 0 || i >= size)
            refuse(PyExc_IndexError,
                   "index " + shortRepr(index) + " is out of range for " + std::to_string(size) + " nodes");
        return nodeView(n->children[static_cast<std::size_t>(i)]);
    });
    list.def("__repr__", {"self"}, [](Self self) {
        NodePtr n = viewed(self, views().list);
        return py::str(n ? "<XMLNodeList of " + std::to_string(n->children.size()) + " nodes>"
                         : std::string("<XMLNodeList>"));
    });
    views().list = list.finish();

    // The views are reached through a parser's attributes only.
    for (const char* name : {"XMLNode", "XMLNodeList"}) globals().attr("pop")(name);
}

// --- values ------------------------------------------------------------------

// The UTF-8 bytes of a text the file can hold: XML 1.0 allows no control
// characters but tab, line feed and carriage return, and neither U+FFFE nor
// U+FFFF. Refused before anything changes, so the document stays as it was.
std::string xmlText(const py::handle& v, const char* name) {
    // Only str passes; None, bytes and numbers are refused, so a parameter defaulting to None must
    // be given.
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a text", v);
    auto bytes = utf8(v);
    if (!bytes) refuseValue(name, "must be a text UTF-8 can encode (no lone surrogates)", v);
    const std::string_view s = *bytes;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes below 0x20 are always single-byte characters in UTF-8, so testing bytes here is
        // the same as testing characters.
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // U+FFFE and U+FFFF encode as EF BF BE and EF BF BF; clearing the last bit of the third
        // byte matches both. The bounds test keeps the lookahead inside the string.
        const bool nonCharacter = c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE;
        if (control || nonCharacter)
            refuseValue(name, "must hold only characters XML allows (no control characters but tab and line ends)", v);
    }
    return std::string(s);
}

// Adds a child element named `itemName` whose only attribute `v` holds the value; readBlock reads
// each value back from `v`.
void appendValue(Node& item, std::string itemName, std::string value) {
    auto e = std::make_shared<Node>(Kind::Element, std::move(itemName));
    e->attributes.emplace_back("v", std::move(value));
    item.children.push_back(std::move(e));
}

// --- the parser's state ----------------------------------------------------------

NodePtr documentOf(const py::object& self) {
    // `doc` must be a view of a document node; None, as set by `__init__`, is refused.
    NodePtr doc = viewed(self.attr("doc"_k), views().node);
    if (!doc || doc->kind != Kind::Document)
        refuse(PyExc_ValueError, "there is no document: newXML or openXML makes one");
    return doc;
}

NodePtr rootOf(const py::object& self) {
    // The document is checked first, so a parser with neither gets the "no document" message.
    documentOf(self);
    NodePtr root = viewed(self.attr("root"_k), views().node);
    if (!root || root->kind != Kind::Element) refuse(PyExc_ValueError, "the document has no root element to add to");
    return root;
}

// --- files -------------------------------------------------------------------

py::object osPath(const char* name) { return G("os"_k).attr("path"_k).attr(name); }

// The path a file argument names, as a text (os.fsdecode of os.fspath).
// Numbers are refused: open() would take them for file descriptors.
py::object filePath(const py::handle& name) {
    // Accepts str, bytes or any type defining `__fspath__`, looked up on the type as os.fspath
    // does; other objects, numbers included, are refused.
    if (!PyUnicode_Check(name.ptr()) && !PyBytes_Check(name.ptr()) &&
        !py::hasattr(py::type::handle_of(name), "__fspath__"_k))
        refuseType("name", "must be a file path", name);
    py::object os = G("os"_k);
    return os.attr("fsdecode"_k)(os.attr("fspath"_k)(name));
}

// An OSError of a helper file, reported for the file the caller named.
[[noreturn]] void reportFor(py::error_already_set& e, const py::object& path) {
    // A bare rethrow, so this must be called from inside a catch block; non-OSError errors pass
    // through unchanged.
    if (!e.matches(PyExc_OSError)) throw;
    py::object v = e.value();
    // Rebuilds the error with the same type, errno and message but the caller's path as filename,
    // so the helper file's name is not reported.
    py::object again = py::type::of(v)(v.attr("errno"_k), v.attr("strerror"_k), path);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(again.ptr())), again.ptr());
    throw py::error_already_set();
}

// 12 hex digits, 4 bits each, from the low 48 bits of one 64-bit draw.
std::string randomTag() {
    // Seeded once per process from the system's random device.
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string tag;
    for (auto bits = rng(); tag.size() < 12; bits >>= 4) tag += digits[bits & 15];
    return tag;
}

// Writes `bytes` to a new file beside the target and puts it in the
// target's place only once all of it is written: a save that fails leaves
// the previous file as it was. The new file gets the old one's permissions;
// a link is followed, so the file it points to is replaced.
void replaceFile(const py::object& path, const std::string& bytes) {
    py::object os = G("os"_k);
    // Resolving links here is what makes the save replace the linked-to file rather than the link.
    py::object target = osPath("realpath")(path);
    // What opening the file itself for writing would have refused.
    auto refuseAs = [&](PyObject* type, const char* code) {
        py::object number = py::module_::import("errno").attr(code);
        PyErr_SetObject(type, py::make_tuple(number, os.attr("strerror"_k)(number), path).ptr());
        throw py::error_already_set();
    };
    if (truthy(osPath("isdir")(target))) refuseAs(PyExc_IsADirectoryError, "EISDIR");
    const bool existed = truthy(osPath("exists")(target));
    // Replacing a file needs only write access to its folder, so an existing read-only target is
    // refused here as opening it for writing would be.
    if (existed && !truthy(os.attr("access"_k)(target, os.attr("W_OK"_k)))) refuseAs(PyExc_PermissionError, "EACCES");
    const py::object folder = osPath("dirname")(target);
    const py::str base = osPath("basename")(target);
    // O_EXCL makes open fail on an existing name, so a temp file is never shared or overwritten;
    // O_BINARY counts only where `os` defines it.
    const int flags = os.attr("O_WRONLY"_k).cast<int>() | os.attr("O_CREAT"_k).cast<int>() |
                      os.attr("O_EXCL"_k).cast<int>() | py::getattr(os, "O_BINARY", py::int_(0)).cast<int>();
    py::object temp, fd;
    // A name clash draws a new tag and tries again; the clash after attempt 100 is reported, as is
    // any other error at once.
    for (int attempt = 0; !fd; ++attempt) {
        // The temp file sits in the target's folder, so the final replace stays on one file
        // system; e.g. `proj.xml` gives `.proj.xml.<12 hex digits>.tmp`.
        temp = osPath("join")(folder, concat(concat(py::str("."), base), py::str("." + randomTag() + ".tmp")));
        try {
            // 0666 is narrowed by the process umask; an existing file's permissions are copied
            // later.
            fd = os.attr("open"_k)(temp, flags, 0666);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_FileExistsError) || attempt >= 100) reportFor(e, path);
        }
    }
    try {
        {
            py::object file;
            try {
                // Once fdopen succeeds the file object owns the descriptor; before that, the raw
                // descriptor must be closed here.
                file = os.attr("fdopen"_k)(fd, "wb");
            } catch (...) {
                os.attr("close"_k)(fd);
                throw;
            }
            try {
                // A failed write closes the file and passes the error on; the outer handler then
                // deletes the temp file.
                file.attr("write"_k)(py::bytes(bytes));
            } catch (...) {
                file.attr("close"_k)();
                throw;
            }
            file.attr("close"_k)();
        }
        // Copies only the permission bits; a new target keeps the mode it was created with.
        if (existed)
            os.attr("chmod"_k)(
                temp, py::module_::import("stat").attr("S_IMODE"_k)(os.attr("stat"_k)(target).attr("st_mode"_k)));
        // os.replace puts the temp file in the target's place in one step, overwriting an existing
        // file.
        os.attr("replace"_k)(temp, target);
    } catch (...) {
        // A failure to delete the temp file is swallowed so the original error is the one raised.
        try {
            os.attr("unlink"_k)(temp);
        } catch (py::error_already_set&) {
        }
        throw;
    }
}

py::bytes readFile(const py::object& path) {
    // The file is closed on both paths, so a failed read does not leave it open.
    py::object file = py::module_::import("builtins").attr("open")(path, "rb");
    try {
        py::bytes data = file.attr("read"_k)();
        file.attr("close"_k)();
        return data;
    } catch (...) {
        file.attr("close"_k)();
        throw;
    }
}

const PyExpat_CAPI& expat() {
    // Fetched once through pyexpat's capsule; the magic text and struct size are checked so the
    // header's layout matches the interpreter's.
    static const PyExpat_CAPI* api = [] {
        auto* p = static_cast<const PyExpat_CAPI*>(PyCapsule_Import(PyExpat_CAPSULE_NAME, 0));
        if (!p) throw py::error_already_set();
        if (std::strcmp(p->magic, PyExpat_CAPI_MAGIC) != 0 || p->size < static_cast<int>(sizeof(PyExpat_CAPI)))
            throw py::import_error("the interpreter's pyexpat offers another C interface than " PyExpat_CAPI_MAGIC);
        return p;
    }();
    return *api;
}

[[noreturn]] void raiseParseError(const xml::ParseError& e) {
    // A zero code is raised as memory exhaustion rather than as a parse error.
    if (e.code == 0) throw std::bad_alloc();
    const std::string text = std::string(expat().ErrorString(static_cast<XML_Error>(e.code))) + ": line " +
                             std::to_string(e.line) + ", column " + std::to_string(e.column);
    // Raised as pyexpat.ExpatError carrying `code`, `lineno` and `offset`.
    py::object error = py::module_::import("pyexpat").attr("ExpatError")(text);
    error.attr("code"_k) = e.code;
    error.attr("lineno"_k) = e.line;
    error.attr("offset"_k) = e.column;
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

// Whether `self.writeitem` is the class's own: a subclass or an instance may
// put another in its place, which writeBlock then calls.
bool ownWriteitem(const py::object& self, const py::object& own) {
    // True only for a bound method of this very object wrapping the class's own function; an
    // override in a subclass or set on the instance gives false.
    py::object m = self.attr("writeitem"_k);
    return PyMethod_Check(m.ptr()) && PyMethod_GET_FUNCTION(m.ptr()) == own.ptr() &&
           PyMethod_GET_SELF(m.ptr()) == self.ptr();
}

}  // namespace

void defineProjectFile() {
    defineViews();
    // Shared with writeBlock's closure and filled once the class exists, so it holds the class's
    // own writeitem when any call can run.
    auto ownWriteitemFunction = std::make_shared<py::object>();

    Class c("ZUVOParser");
    // All three views start as None; the other methods refuse until newXML or openXML sets them.
    c.def("__init__", {"self"}, [](Self self) {
        self.attr("doc"_k) = py::none();
        self.attr("root"_k) = py::none();
        self.attr("child"_k) = py::none();
    });
    c.def("newXML", {"self"}, [](Self self) {
        // `child` is left as it was, so readBlock still reads the root children that openXML last
        // read.
        NodePtr doc = xml::newDocument(kRootName);
        self.attr("doc"_k) = nodeView(doc);
        self.attr("root"_k) = nodeView(xml::rootOf(*doc));
    });
    c.def("writeitem", {"self", {"item", py::none()}, {"itemName", py::none()}, {"p", py::none()}},
          [](Self self, Arg<"item"> item, Arg<"itemName"> itemName, Arg<"p"> p) {
              // Both texts are checked before appending, so a refused call leaves the element
              // unchanged.
              documentOf(self);
              NodePtr e = viewed(item, views().node);
              if (!e || e->kind != Kind::Element) refuseType("item", "must be an element of the document", item);
              std::string name = xmlText(itemName, "itemName");
              appendValue(*e, std::move(name), xmlText(p, "p"));
          });
    c.def("writeBlock",
          {"self",
           {"name", py::none()},
           {"p1", py::none()},
           {"p2", py::none()},
           {"p3", py::none()},
           {"p4", py::none()},
           {"p5", py::none()},
           {"p6", py::none()},
           {"p7", py::none()},
           {"p8", py::none()},
           {"data", py::none()}},
          [ownWriteitemFunction](Self self, Arg<"name"> name, Arg<"p1"> p1, Arg<"p2"> p2, Arg<"p3"> p3, Arg<"p4"> p4,
                                 Arg<"p5"> p5, Arg<"p6"> p6, Arg<"p7"> p7, Arg<"p8"> p8, Arg<"data"> data) {
              // Every argument is checked before the block is added.
              NodePtr root = rootOf(self);
              // The block name is required: None, the default, is refused by xmlText.
              std::string blockName = xmlText(name, "name");
              const std::array<const py::object*, 8> given{&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8};
              std::array<std::optional<std::string>, 8> values;
              for (std::size_t k = 0; k < given.size(); ++k)
                  if (!given[k]->is_none()) values[k] = xmlText(*given[k], kValueNames[k]);
              // Empty data, like None, adds no CDATA section.
              std::string text = data.is_none() ? std::string() : xmlText(data, "data");

              auto block = std::make_shared<Node>(Kind::Element, std::move(blockName));
              // The block is attached before its values are added; if an overriding writeitem
              // raises, the block stays with the values added so far.
              root->children.push_back(block);
              // The own writeitem is bypassed and values are added directly; an override receives
              // the argument as given, not the checked text.
              const bool own = ownWriteitem(self, *ownWriteitemFunction);
              for (std::size_t k = 0; k < given.size(); ++k) {
                  if (!values[k]) continue;
                  if (own)
                      appendValue(*block, kValueNames[k], std::move(*values[k]));
                  else
                      self.attr("writeitem"_k)("item"_a = nodeView(block), "itemName"_a = kValueNames[k],
                                               "p"_a = *given[k]);
              }
              if (!text.empty()) block->children.push_back(std::make_shared<Node>(Kind::CData, "", std::move(text)));
          });
    c.def("saveXML", {"self", {"name", py::none()}}, [](Self self, Arg<"name"> name) {
        NodePtr doc = documentOf(self);
        py::object path = filePath(name);
        // Serialised with the host platform's line ending and written through replaceFile, so a
        // failed save keeps the old file.
        replaceFile(path, xml::serialize(*doc, platform::lineEnd(hostPlatform())));
    });
    c.def("openXML", {"self", {"name", py::none()}}, [](Self self, Arg<"name"> name) {
        // Nothing on self changes until the file is read, parsed and all three views are made, so
        // any failure keeps the previous document.
        py::object path = filePath(name);
        py::bytes data = readFile(path);
        char* bytes = nullptr;
        Py_ssize_t size = 0;
        if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) < 0) throw py::error_already_set();
        // One random value per process, passed to every parse.
        static const unsigned long salt = static_cast<unsigned long>(std::random_device{}());
        xml::ParseError error;
        NodePtr doc = xml::parse(expat(), std::string_view(bytes, static_cast<std::size_t>(size)), salt, error);
        if (!doc) raiseParseError(error);
        NodePtr root = xml::rootOf(*doc);
        py::object docView = nodeView(doc), rootView = nodeView(root), childView = listView(root);
        self.attr("doc"_k) = docView;
        self.attr("root"_k) = rootView;
        self.attr("child"_k) = childView;
        // Counts every child node of the root, whatever its kind; readBlock takes indexes in this
        // range.
        return py::int_(root->children.size());
    });
    c.def("readBlock", {"self", {"k", py::none()}}, [](Self self, Arg<"k"> k) -> py::tuple {
        // Only openXML sets `child`; newXML's document cannot be read back this way.
        py::object childView = self.attr("child"_k);
        NodePtr parent = viewed(childView, views().list);
        if (!parent) refuse(PyExc_ValueError, "no file has been read: openXML reads one");
        const auto size = static_cast<long long>(parent->children.size());
        // Ints and objects with `__index__` pass; floats and texts are refused.
        PyObject* index = PyNumber_Index(k.ptr());
        if (!index) {
            PyErr_Clear();
            refuseType("k", "must be an integer", k);
        }
        int overflow = 0;
        const long long i = PyLong_AsLongLongAndOverflow(index, &overflow);
        Py_DECREF(index);
        // Valid indexes run from -size to size-1: with 4 nodes, -4 reads node 0 and 4 is refused;
        // overflowing integers are refused the same way.
        if (overflow || i < -size || i >= size)
            refuse(PyExc_IndexError, "k must be an index of the " + std::to_string(size) + " nodes read (" +
                                         std::to_string(-size) + " to " + std::to_string(size - 1) + "), got " +
                                         shortRepr(k));
        const Node& n = *parent->children[static_cast<std::size_t>(i < 0 ? i + size : i)];
        // Text, comments and other non-element nodes read as an empty block: (0, [], None).
        if (n.kind != Kind::Element) return py::make_tuple(0, py::list(), py::none());
        py::list items;
        // The block's name comes first, then each child element's `v` in order, "" where it has
        // none; the last CDATA section is the text. E.g. block "a" with values "x" and "z" and
        // data "t" gives (3, ["a", "x", "z"], "t").
        items.append(py::str(n.name));
        py::object text = py::none();
        for (const NodePtr& c : n.children) {
            if (c->kind == Kind::Element) {
                std::string v;
                for (const auto& [key, value] : c->attributes)
                    if (key == "v") v = value;
                items.append(py::str(v));
            } else if (c->kind == Kind::CData) {
                text = py::str(c->data);
            }
        }
        return py::make_tuple(py::len(items), items, text);
    });
    py::object cls = c.finish();
    *ownWriteitemFunction = cls.attr("__dict__"_k)["writeitem"];
}

}  // namespace zuvo::codegen
