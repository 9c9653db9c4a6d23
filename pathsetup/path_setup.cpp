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

// getPython(folder) through the module, so a replaced one is used.
std::pair<bool, py::object> search(const std::string& folder) {
    py::tuple r = G("getPython"_k)(folder);
    return {pyEquals(r[0], 1), r[1]};
}

void addFound(const std::pair<bool, py::object>& found, const std::string& suffix) {
    if (found.first) G("addPath"_k)(py::str(text(found.second) + suffix));
}

// The package folder: where the Tk control module's file lies. On Windows
// the text keeps the form the package's callers have always received,
// "<parent>\\\\zuvo"; elsewhere it is the folder itself.
std::string packageFolder() {
    const std::string name = platformName();
    const std::string file = text(G("zu"_k).attr("__file__"_k));
    std::string folder = platform::dirName(name, file);
    if (platform::isWindows(name)) {
        const std::string word = "zuvo";
        if (folder.size() > word.size() && folder.compare(folder.size() - word.size(), word.size(), word) == 0 &&
            folder[folder.size() - word.size() - 1] == '\\')
            folder = folder.substr(0, folder.size() - word.size()) + "\\zuvo";
    }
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
        const std::string rootPath = text(G("os"_k).attr("getcwd"_k)());
        const std::string sep = text(osPath("sep"));
        const std::string drive = text(osPath("splitdrive")(G("__file__"_k))[py::int_(0)]);
        if (onWindows()) {
            const std::string fPath = text(osPath("abspath")(text(osPath("dirname")(rootPath)) + sep + "."));
            const std::string mDisk = drive + "\\";
            addFound(search(mDisk + "\\"), "");
            if (mDisk != fPath) addFound(search(fPath + "\\"), "\\");
            addFound(search(rootPath + "\\"), "\\");
            return;
        }
        auto asFolder = [&](const std::string& p) { return p.ends_with(sep) ? p : p + sep; };
        const std::string fPath = text(osPath("abspath")(osPath("dirname")(rootPath)));
        const std::string mDisk = drive + sep;
        addFound(search(mDisk), "");
        if (mDisk != fPath) addFound(search(asFolder(fPath)), "");
        addFound(search(asFolder(rootPath)), "");
    });
}

void defineInterpreterPaths() {
    def("getPythonPath", {}, []() { return py::str(platform::pythonCommand(platform::host(G("sys"_k)))); });
    def("getIDLEPath", {}, []() { return py::str(platform::idleCommand(platform::host(G("sys"_k)))); });
}

void defineGetZUVOPath() {
    def("getZUVOPath", {}, []() { return py::str(packageFolder()); });
}

void defineZUVOHelp() {
    // The page is handed to the desktop's opener as one argument, never to a
    // shell, so a blank or a shell character in the folder cannot change
    // what runs.
    def("ZUVOHelp", {}, []() {
        const std::string name = platformName();
        if (platform::isWindows(name)) {
            G("os"_k).attr("startfile"_k)(packageFolder() + "\\html\\index.html");
            return;
        }
        const std::string page = platform::join(name, packageFolder(), {"html", "index.html"});
        py::object which = py::module_::import("shutil").attr("which"_k);
        std::string tried;
        for (const auto& command : platform::desktopOpeners(name, page)) {
            tried += (tried.empty() ? "" : ", ") + command.front();
            if (which(command.front()).is_none()) continue;
            py::list argv;
            for (const auto& arg : command) argv.append(arg);
            // Not waited for: the opener may stay with the viewer it starts.
            py::module_::import("subprocess").attr("Popen"_k)(argv, "start_new_session"_a = true);
            return;
        }
        PyErr_SetString(PyExc_FileNotFoundError,
                        ("ZUVOHelp: no program to open " + page + " with (tried " + tried + ")").c_str());
        throw py::error_already_set();
    });
}

}  // namespace zuvo::pathsetup
