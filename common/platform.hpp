// Platform layer: the few results that the system defines in Windows terms
// (backslash path texts, python.exe beside the interpreter, the IDLE batch
// launcher) and their native equivalents.
//
// Every function takes the platform name, as `sys.platform` spells it, as a
// parameter, so that both sides can be computed and checked anywhere; only
// `host` reads the running interpreter. A caller that should honour a
// replaced `sys` (a test's fake in the module's globals) passes its own
// module global to `host`.
//
// Paths are texts built by plain concatenation, exactly as given: nothing is
// normalised, nothing is tested for existence.
#pragma once

#include <pybind11/pybind11.h>

#include "names.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::platform {

namespace py = pybind11;

// The platform name and interpreter of a `sys` module (or a stand-in with
// the attributes `platform` and `executable`).
struct Host {
    std::string name;        // sys.platform: "win32", "linux", "darwin", ...
    std::string executable;  // sys.executable
};
Host host(const py::handle& sysModule);

// True for the platform names of Windows ("win32", also for 64-bit Windows).
bool isWindows(std::string_view platformName);

// The folder separator in path texts: '\\' on Windows, '/' elsewhere.
char separator(std::string_view platformName);

// `base` followed by each part, each part preceded by one separator:
// join("win32", "D:", {"a", "b"}) is "D:\\a\\b"; join("linux", "/x", {"a"})
// is "/x/a". No separator of `base` is removed or added beyond these.
std::string join(std::string_view platformName, std::string_view base, std::initializer_list<std::string_view> parts);

// The folder part of a path text, by the platform's own rules (ntpath on
// Windows, posixpath elsewhere), whatever platform this runs on.
std::string dirName(std::string_view platformName, std::string_view path);

// The line end of a file written as text: "\r\n" on Windows, "\n" elsewhere.
std::string_view lineEnd(std::string_view platformName);

// text between double quotes, as a command-line word.
std::string quoted(std::string_view text);

// The quoted interpreter of `executable`. Windows: python.exe in the folder
// of the executable ("\"C:\\Py\\python.exe\""); elsewhere the executable
// itself, since the interpreter there is not named python.exe.
std::string pythonCommand(const Host& h);

// How to start IDLE of that interpreter. Windows: the quoted launcher
// Lib\\idlelib\\idle.bat below the interpreter's folder; elsewhere there is
// no such launcher, so the quoted interpreter followed by "-m idlelib".
std::string idleCommand(const Host& h);

// The library folders of an interpreter installed in `folder`, in search
// order. Windows: folder + "\\Lib", "\\DLLs", "\\Lib\\site-packages" (plain
// concatenation, so a folder text ending in a backslash doubles it);
// elsewhere the standard library, its extension modules and site-packages
// of the layout lib/python<version>, joined with one separator each.
std::vector<std::string> libraryFolders(std::string_view platformName, std::string_view folder,
                                        std::string_view version);

// Argument lists that open `path` with the program the desktop associates
// with its file type, in order of preference (the first whose program is
// installed serves): "open" on macOS, "xdg-open" or else "gio open" on
// other Unix-like systems. Empty on Windows, where os.startfile does it.
std::vector<std::vector<std::string>> desktopOpeners(std::string_view platformName, std::string_view path);

// What OpenCV's capture constructor is given for a camera number. The
// system's camera numbers are OpenCV's back-end code plus the camera index,
// and its default 700 is DirectShow's first camera. Windows: the number
// unchanged. Elsewhere DirectShow does not exist, so 700 to 799 address the
// camera of that index through the platform's own back end (number - 700,
// 700 is camera 0); every other number goes unchanged.
long long cameraNumber(std::string_view platformName, long long number);

// How a worker's payload wakes the GUI thread. Tcl watches files on
// Unix-like systems, so a byte written to a pipe wakes it at once; Windows
// has no such watch for pipes in Tcl, so the GUI thread looks at its queue
// on a short timer instead (every `kGuiPollMs`).
enum class GuiWake { Pipe, Poll };
GuiWake guiWake(std::string_view platformName);
inline constexpr int kGuiPollMs = 10;

// Default backgrounds of a document view and of a label-like text widget:
// the system colours Tk names on Windows ("SystemWindow",
// "SystemButtonFace"), elsewhere the colours Tk's own defaults show there
// ("white", "#d9d9d9"), since the system names exist only on Windows.
std::string documentBackground(std::string_view platformName);
std::string labelBackground(std::string_view platformName);

// The sans-serif families to ask for after a Windows family that draws
// Chinese (which elsewhere is missing): families of the platform that hold
// the Chinese glyphs (and Latin ones), then matplotlib's own default. A
// generic family resolves to its first family found, so the one found must
// draw Chinese, or labels fall back to empty boxes.
std::vector<std::string> chineseFallbackFamilies(std::string_view platformName);

}  // namespace zuvo::platform
