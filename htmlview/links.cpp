#include "htmlview.hpp"

#include <string>

namespace zuvo::html {

namespace {

// Only targets a browser shows are handed to it: web pages and mail
// addresses. A page may come from anywhere, and `file:` or a scheme bound to
// some program on the desktop would run or open local things on a click.
bool openable(const py::handle& url) {
    if (!PyUnicode_Check(url.ptr())) return false;
    py::object parts = py::module_::import("urllib.parse").attr("urlsplit")(url.attr("strip"_k)());
    const std::string scheme = py::str(parts.attr("scheme")).attr("lower"_k)().cast<std::string>();
    if (scheme == "http" || scheme == "https") return py::len(parts.attr("netloc")) > 0;
    if (scheme == "mailto") return py::len(parts.attr("path")) > 0;
    return false;
}

}  // namespace

void defineHLinkSlot() {
    Class c("HLinkSlot");
    c.def("__init__", {"self", "w", "tag_name", "url"}, [](Self self, Arg<"w"> w, Arg<"tag_name"> tag, Arg<"url"> url) {
        self.attr("_w"_k) = w;
        self.attr("tag_name"_k) = tag;
        self.attr("URL"_k) = url;
    });
    c.def("call", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object url = self.attr("URL"_k);
        if (!openable(url)) return;  // not a visit: the link keeps its colour
        G("webbrowser"_k).attr("open"_k)(url.attr("strip"_k)());
        py::dict opts;
        opts["foreground"] = "purple";
        self.attr("_w"_k).attr("tag_config"_k)(self.attr("tag_name"_k), **opts);
    });
    c.def("enter", {"self", "event"}, [](Self self, Arg<"event">) {
        py::dict opts;
        opts["cursor"] = "hand2";
        self.attr("_w"_k).attr("config"_k)(**opts);
    });
    c.def("leave", {"self", "event"}, [](Self self, Arg<"event">) {
        py::dict opts;
        opts["cursor"] = "";
        self.attr("_w"_k).attr("config"_k)(**opts);
    });
    c.finish();
}

namespace {

// Bijective base 26 with the digits a to z: 1 is a, 26 z, 27 aa, 703 aaa.
std::string letters(long long n) {
    std::string out;
    while (n > 0) {
        --n;
        out.insert(out.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    }
    return out;
}

}  // namespace

void defineListTag() {
    Class c("ListTag");
    py::object boolType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBool_Type));
    c.def("__init__", {"self", Param("ordered").annotated(boolType), {"list_type", py::none()}},
          [](Self self, Arg<"ordered"> ordered, Arg<"list_type"> type) {
              self.attr("ordered"_k) = ordered;
              self.attr("type"_k) = type;
              self.attr("index"_k) = 0;
          });
    c.def("add", {"self"}, [](Self self) {
        if (py::bool_(self.attr("ordered"_k))) self.attr("index"_k) = py::object(self.attr("index"_k)) + py::int_(1);
    });
    c.def("line_index", {"self"}, [](Self self) -> py::object {
        if (!py::bool_(self.attr("ordered"_k))) return py::str("\u2022");
        py::object type = self.attr("type"_k), index = self.attr("index"_k);
        py::object kinds = G("HTML"_k).attr("TypeOrderedList");
        if (type.equal(kinds.attr("_1"))) return py::str(index);
        if (type.equal(kinds.attr("a"))) return self.attr("_index_to_str"_k)(index);
        if (type.equal(kinds.attr("A"))) return self.attr("_index_to_str"_k)(index).attr("upper"_k)();
        return py::none();
    });
    c.def("_index_to_str", {"self", "index"}, [](Self, Arg<"index"> index) {
        const long long n = integer(index, "index");
        if (n <= 26) {
            const long long code = 96 + n;  // below 0: chr()'s own ValueError
            PyObject* c = PyUnicode_FromOrdinal(code < 0 ? -1 : static_cast<int>(code));
            if (!c) throw py::error_already_set();
            return py::reinterpret_steal<py::str>(c);
        }
        return py::str(letters(n));
    });
    c.finish();
}

}  // namespace zuvo::html
