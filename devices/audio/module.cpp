// zuvoAudio: records from the default audio input device and hands the
// newest chunk to consumers from a Tk timer.
//
// The body binds the dependencies as module globals in the module's
// documented order (the recorder looks up `pyaudio`, `np` and
// `recordThread` there when it runs, so a test can replace them), then
// defines the two classes.
#include "module_body.hpp"
#include "recorder.hpp"

ZUVO_MODULE(zuvoAudio, m) {
    using namespace zuvo;
    using namespace zuvo::audio;
    setGlobals(m);

    importModule("tkinter", "tk");
    importModule("tkinter.ttk", "ttk");
    importAll("tkinter");
    importModule("numpy", "np");
    importModule("threading", "threading");
    importExtra("pyaudio", "pyaudio", "devices");
    importModule("sounddevice", "sd");

    defineRecordThread();
    defineZuRecorder();
}
