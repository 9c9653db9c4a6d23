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

std::string platformName() { return py::str(G("sys").attr("platform")).cast<std::string>(); }
bool onWindows() { return platform::isWindows(platformName()); }

std::string text(const py::handle& v) { return py::str(v).cast<std::string>(); }

py::object osPath(const char* name) { return G("os").attr("path").attr(name); }

// "3.12" for the running interpreter: the library folder lib/python3.12.
std::string versionTag() {
    py::object v = G("sys").attr("version_info");
    return text(v.attr("major")) + "." + text(v.attr("minor"));
}

// getPython(folder) through the module, so a replaced one is used.
std::pair<bool, py::object> search(const std::string& folder) {
    py::tuple r = G("getPython")(folder);
    return {pyEquals(r[0], 1), r[1]};
}

void addFound(const std::pair<bool, py::object>& found, const std::string& suffix) {
    if (found.first) G("addPath")(py::str(text(found.second) + suffix));
}

// The package folder: where the Tk control module's file lies. On Windows
// the text keeps the form the package's callers have always received,
// "<parent>\\\\zuvo"; elsewhere it is the folder itself.
std::string packageFolder() {
    const std::string name = platformName();
    const std::string file = text(G("zu").attr("__file__"));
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
    def("Logo", {}, [](Args&) {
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
    def("addPath", {"pPython"}, [](Args& a) {
        if (!PyUnicode_Check(a[0].ptr()))
            throw py::type_error("addPath: pPython must be a folder text, got " + reprText(a[0]));
        const std::string folder = a[0].cast<std::string>();
        // Every text is made before the first append: a failure adds nothing.
        py::list entries;
        entries.append(a[0]);
        for (const auto& lib : platform::libraryFolders(platformName(), folder, versionTag())) entries.append(lib);
        py::object path = G("sys").attr("path");
        for (py::handle e : entries) path.attr("append")(e);
        return py::int_(1);
    });
}

void defineGetPython() {
    // An entry counts when its name holds "python" in any case and has no
    // "." after its first character (versioned names and programs do), and
    // when it is a folder: a file named like an interpreter is no
    // installation to search modules in.
    def("getPython", {"path"}, [](Args& a) -> py::object {
        py::object isdir = osPath("isdir");
        for (py::handle name : G("os").attr("listdir")(a[0])) {
            py::object n = py::reinterpret_borrow<py::object>(name);
            if (n.attr("find")(".").cast<long long>() >= 1) continue;
            if (!truthy(n.attr("upper")().attr("__contains__")("PYTHON"))) continue;
            // The entry itself must be a folder; the result keeps the plain
            // concatenation the callers expect, separator or not.
            if (!truthy(isdir(osPath("join")(a[0], n)))) continue;
            return py::make_tuple(1, a[0] + n);
        }
        return py::make_tuple(0, "");
    });
}

void defineAppendPythonPath() {
    def("appendPythonPath", {}, [](Args&) {
        G("Logo")();
        const std::string rootPath = text(G("os").attr("getcwd")());
        const std::string sep = text(osPath("sep"));
        const std::string drive = text(osPath("splitdrive")(G("__file__"))[py::int_(0)]);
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
    def("getPythonPath", {}, [](Args&) { return py::str(platform::pythonCommand(platform::host(G("sys")))); });
    def("getIDLEPath", {}, [](Args&) { return py::str(platform::idleCommand(platform::host(G("sys")))); });
}

void defineGetZUVOPath() {
    def("getZUVOPath", {}, [](Args&) { return py::str(packageFolder()); });
}

void defineZUVOHelp() {
    // The page is handed to the desktop's opener as one argument, never to a
    // shell, so a blank or a shell character in the folder cannot change
    // what runs.
    def("ZUVOHelp", {}, [](Args&) {
        const std::string name = platformName();
        if (platform::isWindows(name)) {
            G("os").attr("startfile")(packageFolder() + "\\html\\index.html");
            return;
        }
        const std::string page = platform::join(name, packageFolder(), {"html", "index.html"});
        py::object which = py::module_::import("shutil").attr("which");
        std::string tried;
        for (const auto& command : platform::desktopOpeners(name, page)) {
            tried += (tried.empty() ? "" : ", ") + command.front();
            if (which(command.front()).is_none()) continue;
            py::list argv;
            for (const auto& arg : command) argv.append(arg);
            // Not waited for: the opener may stay with the viewer it starts.
            py::module_::import("subprocess").attr("Popen")(argv, "start_new_session"_a = true);
            return;
        }
        PyErr_SetString(PyExc_FileNotFoundError,
                        ("ZUVOHelp: no program to open " + page + " with (tried " + tried + ")").c_str());
        throw py::error_already_set();
    });
}

}  // namespace zuvo::pathsetup
