// Path texts follow the platform that `sys.platform` names: on Windows the
// backslash texts the package has always produced (plain concatenation, a
// doubled backslash included where the texts meet), elsewhere clean native
// paths. Every dependency is read from the module's globals when a function
// runs, so a test can put Windows in place of this machine.
#include "path_setup.hpp"

#include "platform.hpp"

#include <string>
#include <vector>

namespace zuvo::pathsetup {

using namespace pybind11::literals;

namespace {

std::string platformName() { return py::str(G("sys"_k).attr("platform"_k)).cast<std::string>(); }
bool onWindows() { return platform::isWindows(platformName()); }

std::string text(const py::handle& v) { return py::str(v).cast<std::string>(); }

// a + b for two texts, as a plain str whatever subclass a is.
py::str concat(const py::handle& a, const py::handle& b) {
    PyObject* joined = PyUnicode_Concat(a.ptr(), b.ptr());
    if (!joined) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(joined);
}

py::object osPath(const char* name) { return G("os"_k).attr("path"_k).attr(name); }

// "3.12" for the running interpreter: the library folder lib/python3.12.
std::string versionTag() {
    py::object v = G("sys"_k).attr("version_info"_k);
    return text(v.attr("major"_k)) + "." + text(v.attr("minor"_k));
}

// Folder texts stay Python texts from end to end: a folder that the file
// system names with undecodable bytes comes as a text with lone surrogates,
// which has no UTF-8 form but is a folder all the same. Only the fixed,
// plain ASCII pieces come from C++.

// str(v).
py::str str(const py::handle& v) { return py::str(v); }
// a + b + c ... for texts.
py::str cat(std::initializer_list<py::handle> parts) {
    py::str out("");
    for (const auto& p : parts) out = concat(out, p);
    return out;
}

// getPython(folder) through the module, so a replaced one is used.
std::pair<bool, py::object> search(const py::str& folder) {
    py::tuple r = G("getPython"_k)(folder);
    return {pyEquals(r[0], 1), r[1]};
}

void addFound(const std::pair<bool, py::object>& found, const char* suffix) {
    if (found.first) G("addPath"_k)(concat(str(found.second), py::str(suffix)));
}

// The package folder: where the Tk control module's file lies, by the
// platform's own path rules. On Windows the text keeps the form the
// package's callers have always received, "<parent>\\\\zuvo"; elsewhere it is
// the folder itself.
py::str packageFolder() {
    const std::string name = platformName();
    const bool windows = platform::isWindows(name);
    py::module_ flavour = py::module_::import(windows ? "ntpath" : "posixpath");
    py::str folder = str(flavour.attr("dirname"_k)(str(G("zu"_k).attr("__file__"_k))));
    if (windows && truthy(folder.attr("endswith"_k)("\\zuvo")))
        folder = concat(folder[py::slice(0, -4, 1)], py::str("\\zuvo"));
    return folder;
}

}  // namespace

void defineLogo() {
    def("Logo", {}, []() {
        static const char* const lines[] = {
            "# ZuPython",
            " ZZZZZZZZ  UU    UU  VV      VV   OOOOOO  ",
            "      ZZ   UU    UU  VV      VV  OO    OO ",
            "     ZZ    UU    UU   VV    VV   OO    OO ",
            "    ZZ     UU    UU   VV    VV   OO    OO ",
            "   ZZ      UU    UU    VV  VV    OO    OO ",
            "  ZZ       UU    UU    VV  VV    OO    OO ",
            " ZZ        UU    UU     VVVV     OO    OO ",
            " ZZZZZZZZ   UUUUUU       VV       OOOOOO  ",
            "  virtual instruments for signal analysis",
        };
        for (const char* line : lines) py::print(line);
    });
}

void defineAddPath() {
    def("addPath", {"pPython"}, [](Arg<"pPython"> pPython) {
        if (!PyUnicode_Check(pPython.ptr())) refuseType("pPython", "must be a folder text", pPython);
        // The folder is joined as the Python text it is (a name with
        // undecodable bytes carries lone surrogates and has no UTF-8 form);
        // the library suffixes are plain ASCII, made from an empty folder.
        // Every text is made before the first append: a failure adds nothing.
        py::list entries;
        entries.append(pPython);
        for (const auto& suffix : platform::libraryFolders(platformName(), "", versionTag()))
            entries.append(concat(pPython, py::str(suffix)));
        py::object path = G("sys"_k).attr("path"_k);
        for (py::handle e : entries) path.attr("append"_k)(e);
        return py::int_(1);
    });
}

void defineGetPython() {
    // An entry counts when its name holds "python" in any case and has no
    // "." after its first character (versioned names and programs do), and
    // when it is a folder: a file named like an interpreter is no
    // installation to search modules in.
    def("getPython", {"path"}, [](Arg<"path"> path) -> py::object {
        requireFolder(path, "path");
        py::object isdir = osPath("isdir");
        for (py::handle name : G("os"_k).attr("listdir"_k)(path)) {
            py::object n = py::reinterpret_borrow<py::object>(name);
            if (n.attr("find"_k)(".").cast<long long>() >= 1) continue;
            if (!truthy(n.attr("upper"_k)().attr("__contains__"_k)("PYTHON"))) continue;
            // The entry itself must be a folder; the result keeps the plain
            // concatenation the callers expect, separator or not.
            if (!truthy(isdir(osPath("join")(path, n)))) continue;
            return py::make_tuple(1, path + n);
        }
        return py::make_tuple(0, "");
    });
}

void defineAppendPythonPath() {
    def("appendPythonPath", {}, []() {
        G("Logo"_k)();
        const py::str rootPath = str(G("os"_k).attr("getcwd"_k)());
        const py::str sep = str(osPath("sep"));
        const py::str drive = str(osPath("splitdrive")(G("__file__"_k))[py::int_(0)]);
        const py::str backslash("\\");
        if (onWindows()) {
            const py::str fPath = str(osPath("abspath")(cat({str(osPath("dirname")(rootPath)), sep, py::str(".")})));
            const py::str mDisk = concat(drive, backslash);
            addFound(search(concat(mDisk, backslash)), "");
            if (!mDisk.equal(fPath)) addFound(search(concat(fPath, backslash)), "\\");
            addFound(search(concat(rootPath, backslash)), "\\");
            return;
        }
        auto asFolder = [&](const py::str& p) { return truthy(p.attr("endswith"_k)(sep)) ? p : concat(p, sep); };
        const py::str fPath = str(osPath("abspath")(osPath("dirname")(rootPath)));
        const py::str mDisk = concat(drive, sep);
        addFound(search(mDisk), "");
        if (!mDisk.equal(fPath)) addFound(search(asFolder(fPath)), "");
        addFound(search(asFolder(rootPath)), "");
    });
}

void defineInterpreterPaths() {
    def("getPythonPath", {}, []() { return py::str(platform::pythonCommand(platform::host(G("sys"_k)))); });
    def("getIDLEPath", {}, []() { return py::str(platform::idleCommand(platform::host(G("sys"_k)))); });
}

void defineGetZUVOPath() {
    def("getZUVOPath", {}, []() { return packageFolder(); });
}

void defineZUVOHelp() {
    // The page is handed to the desktop's opener as one argument, never to a
    // shell, so a blank or a shell character in the folder cannot change
    // what runs.
    def("ZUVOHelp", {}, []() {
        const std::string name = platformName();
        if (platform::isWindows(name)) {
            G("os"_k).attr("startfile"_k)(concat(packageFolder(), py::str("\\html\\index.html")));
            return;
        }
        const py::str page = concat(packageFolder(), py::str(platform::join(name, "", {"html", "index.html"})));
        py::object which = py::module_::import("shutil").attr("which"_k);
        std::string tried;
        // The openers are asked for an empty path: the one empty argument of
        // each command is where the page goes, as the text it is.
        for (const auto& command : platform::desktopOpeners(name, "")) {
            tried += (tried.empty() ? "" : ", ") + command.front();
            if (which(command.front()).is_none()) continue;
            py::list argv;
            for (const auto& arg : command) {
                if (arg.empty())
                    argv.append(page);
                else
                    argv.append(arg);
            }
            // Not waited for: the opener may stay with the viewer it starts.
            py::module_::import("subprocess").attr("Popen"_k)(argv, "start_new_session"_a = true);
            return;
        }
        py::str message = cat({py::str("ZUVOHelp: no program to open "), page, py::str(" with (tried " + tried + ")")});
        PyErr_SetObject(PyExc_FileNotFoundError, message.ptr());
        throw py::error_already_set();
    });
}

}  // namespace zuvo::pathsetup
