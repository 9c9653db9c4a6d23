// The workspace set-up: prepares the search path, copies the designer, the
// teaching-tool script, the FFmpeg note and three example applications from
// the package's main folder into the working folder, and lists them.
// Copies overwrite files of the same name without asking, as a fresh
// workspace each time.
#include "codegen.hpp"
#include "platform.hpp"

namespace zuvo::codegen {

std::string hostPlatform() {
    py::object os = G("os"_k);
    if (py::str(os.attr("name"_k)).equal(py::str("nt"))) return "win32";
    return py::str(py::module_::import("sys").attr("platform"_k)).cast<std::string>();
}

namespace {

struct Copy {
    const char* source;  // in the package's main folder
    const char* target;  // in the working folder
};

constexpr Copy kCopies[] = {
    {"ZuPythonIDEX.py", "ZuPython.py"},
    {"ZuCodeSet.py", "ZUVO_PPT.py"},
    {"ffmpeg.txt", "ffmpeg.txt"},
    {"ZUVOExample_Piano.py", "Example_Piano.py"},
    {"ZUVOExample_Spectrum.py", "Example_Spectrum.py"},
    {"ZUVOExample_Play.py", "Example_Play.py"},
};

// The names line up: full-width colons, then blanks to one column.
constexpr const char* kReport[] = {
    "建立ZUVO初始工作环境：",
    "ZuPython.py：        ZUVO图形化编程环境",
    "ZUVO_PPT.py：   ZUVO_PPT课堂教学伴侣",
    "Example_Piano.py：   ZUVO控件实现的小电子琴样例",
    "Example_Spectrum.py：ZUVO控件实现的典型信号频谱分析样例",
    "Example_Play.py：    ZUVO控件实现的WAV音频文件分析样例",
    "完成",
};

}  // namespace

void defineWorkspace() {
    def("setZuPython", {}, []() { G("setZUVO"_k)(); });
    def("setZUVO", {}, []() {
        py::object mPath = G("mPath"_k);
        mPath.attr("appendPythonPath"_k)();
        const py::str rootPath(G("os"_k).attr("getcwd"_k)());
        const py::str packagePath(mPath.attr("getZUVOPath"_k)());
        const std::string platformName = hostPlatform();
        py::object copyfile = G("copyfile"_k);
        for (const Copy& c : kCopies) {
            py::str source = concat(packagePath, py::str(platform::join(platformName, "", {"main", c.source})));
            py::str target = concat(rootPath, py::str(platform::join(platformName, "", {c.target})));
            copyfile(source, target);
        }
        py::object print = py::module_::import("builtins").attr("print");
        for (const char* line : kReport) print(line);
    });
}

}  // namespace zuvo::codegen
