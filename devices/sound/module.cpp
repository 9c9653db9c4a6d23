// zuvoSimpleAudio: plays sound files and the sound tracks of video files from
// a Tk window, handing the signal to consumers as it plays.
//
// The body binds the dependencies as module globals in the module's
// documented order (scripts and tests find them there; the players look up
// `play`, `filedialog`, `librosa` and `Zuffmpeg` when they run), then defines
// the functions and classes.
#include "module_body.hpp"
#include "sound.hpp"

ZUVO_MODULE(zuvoSimpleAudio, m) {
    using namespace zuvo;
    using namespace zuvo::sound;
    setGlobals(m);

    importModule("os", "os");
    importModule("subprocess", "subprocess");
    importModule("tkinter", "tk");
    importModule("tkinter.ttk", "ttk");
    importAll("tkinter");
    importModule("tkinter.messagebox", "msgbox");
    importFrom("tkinter", "filedialog");
    importModule("numpy", "np");
    importFrom("scipy.io", "wavfile");
    importModule("sounddevice", "sd");
    importModule("threading", "threading");
    importExtra("librosa", "librosa", "devices");
    // from .zuffmpeg import runCMD, Zuffmpeg: the sibling module of this
    // package, wherever the package was installed.
    {
        py::object package = m.attr("__spec__"_k).attr("parent"_k);
        py::object zuffmpeg = py::module_::import("importlib").attr("import_module")(".zuffmpeg", package);
        for (const char* name : {"runCMD", "Zuffmpeg"}) {
            py::object value = attrIfAny(zuffmpeg, py::str(name));
            if (!value) {
                const std::string text = std::string("cannot import name '") + name + "' from '" +
                                         std::string(py::str(zuffmpeg.attr("__name__"_k))) + "'";
                throw py::import_error(text);
            }
            globals()[name] = value;
        }
    }

    defineReadWavFile();
    definePlay();
    defineZuPlay();
    defineZuPlayX();
}
