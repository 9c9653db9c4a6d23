/*
 * Turns a platform name, as sys.platform spells it, into path texts, command lines, library
 * folders, opener commands, camera numbers, a wake mode and colours. "win32" takes the Windows
 * branch and every other name the native one, with "darwin" told apart for openers and fonts. Only
 * host reads a live sys-like object; the rest depend on their arguments alone. pythonCommand and
 * idleCommand build on dirName, and libraryFolders builds on join.
 */
#include "platform.hpp"

namespace zuvo::platform {

Host host(const py::handle& sysModule) {
    return {py::str(sysModule.attr("platform"_k)).cast<std::string>(),
            py::str(sysModule.attr("executable"_k)).cast<std::string>()};
}

bool isWindows(std::string_view platformName) { return platformName == "win32"; }

char separator(std::string_view platformName) { return isWindows(platformName) ? '\\' : '/'; }

// One separator goes before each part and none after the last; with no parts the result is base
// unchanged.
std::string join(std::string_view platformName, std::string_view base, std::initializer_list<std::string_view> parts) {
    std::string out(base);
    const char sep = separator(platformName);
    for (auto p : parts) {
        out += sep;
        out += p;
    }
    return out;
}

std::string dirName(std::string_view platformName, std::string_view path) {
    // Both path flavours ship with every CPython, so each side follows its
    // own platform's rules (drives, UNC shares) without re-implementing them.
    py::module_ flavour = py::module_::import(isWindows(platformName) ? "ntpath" : "posixpath");
    return flavour.attr("dirname"_k)(py::str(std::string(path))).cast<std::string>();
}

std::vector<std::string> chineseFallbackFamilies(std::string_view platformName) {
    std::vector<std::string> families;
    if (isWindows(platformName))
        families = {"Microsoft YaHei", "SimHei", "SimSun"};
    else if (platformName == "darwin")
        families = {"PingFang SC", "Heiti SC", "STHeiti", "Arial Unicode MS"};
    else
        families = {"Noto Sans CJK SC",    "Noto Sans CJK JP",    "Source Han Sans SC", "WenQuanYi Zen Hei",
                    "WenQuanYi Micro Hei", "Droid Sans Fallback", "AR PL UMing CN"};
    // Appended on every platform, after that platform's own families, so it is always the last
    // family asked for.
    families.push_back("DejaVu Sans");
    return families;
}

std::string_view lineEnd(std::string_view platformName) { return isWindows(platformName) ? "\r\n" : "\n"; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string pythonCommand(const Host& h) {
    // The executable's own name is dropped: "C:\Py\pythonw.exe" gives "\"C:\Py\python.exe\"".
    if (isWindows(h.name)) return quoted(dirName(h.name, h.executable) + "\\python.exe");
    return quoted(h.executable);
}

std::string idleCommand(const Host& h) {
    if (isWindows(h.name)) return quoted(dirName(h.name, h.executable) + "\\Lib\\idlelib\\idle.bat");
    return quoted(h.executable) + " -m idlelib";
}

std::vector<std::string> libraryFolders(std::string_view platformName, std::string_view folder,
                                        std::string_view version) {
    std::string base(folder);
    if (isWindows(platformName)) return {base + "\\Lib", base + "\\DLLs", base + "\\Lib\\site-packages"};
    // For example, libraryFolders("linux", "/usr", "3.11") gives "/usr/lib/python3.11", then
    // "/usr/lib/python3.11/lib-dynload" and "/usr/lib/python3.11/site-packages".
    const std::string lib = join(platformName, base, {"lib", "python" + std::string(version)});
    return {lib, join(platformName, lib, {"lib-dynload"}), join(platformName, lib, {"site-packages"})};
}

std::vector<std::vector<std::string>> desktopOpeners(std::string_view platformName, std::string_view path) {
    const std::string p(path);
    if (isWindows(platformName)) return {};
    if (platformName == "darwin") return {{"open", p}};
    return {{"xdg-open", p}, {"gio", "open", p}};
}

long long cameraNumber(std::string_view platformName, long long number) {
    constexpr long long kDirectShow = 700;  // OpenCV's code of the DirectShow back end
    // The range is 700 to 799 inclusive: 700 gives 0 and 735 gives 35, while 800 and 5 pass
    // unchanged, and on Windows every number passes unchanged.
    if (isWindows(platformName) || number < kDirectShow || number >= kDirectShow + 100) return number;
    return number - kDirectShow;
}

GuiWake guiWake(std::string_view platformName) { return isWindows(platformName) ? GuiWake::Poll : GuiWake::Pipe; }

std::string documentBackground(std::string_view platformName) {
    return isWindows(platformName) ? "SystemWindow" : "white";
}

std::string labelBackground(std::string_view platformName) {
    return isWindows(platformName) ? "SystemButtonFace" : "#d9d9d9";
}

}  // namespace zuvo::platform
