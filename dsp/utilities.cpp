// Folder listings, Base64/Base85 text codecs, interpreter paths and the
// example snippets.
#include "platform.hpp"
#include "signal_functions.hpp"

namespace zuvo::dsp {

void defineFileLists() {
    def("getPYFileList", {"path"}, [](Arg<"path"> path) {
        requireFolder(path, "path");
        py::list out;
        for (py::handle name : G("os"_k).attr("listdir"_k)(path)) {
            // two separate tests: a name ends in at most one of the suffixes
            if (truthy(name.attr("endswith"_k)(".py"))) out.append(name);
            if (truthy(name.attr("endswith"_k)(".pyc"))) out.append(name);
        }
        return out;
    });
    def("getPYFileListX", {"path"}, [](Arg<"path"> path) {
        requireFolder(path, "path");
        py::list out;
        for (py::handle name : G("os"_k).attr("listdir"_k)(path)) out.append(name);
        return out;
    });
}

namespace {

// The text to encode: str.encode is what it is encoded with, so anything
// else is refused as the missing method and as the wrong kind at once.
void requireText(const py::handle& txt) {
    if (!PyUnicode_Check(txt.ptr()))
        refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), "txt", "must be a text", txt);
}

// base64's decoders take ASCII text or bytes-like data; what they cannot
// read (a character outside the alphabet, a wrong length) is refused under
// the parameter's name in the class the decoder raises (binascii.Error for
// Base64, ValueError for Base85, both of them ValueErrors). Decoding the
// bytes as UTF-8 is Python's own step, its error the text's.
py::object decoded(const char* decoder, const py::handle& data, const char* name, const char* alphabet) {
    const bool text = PyUnicode_Check(data.ptr());
    if (!text && !PyObject_CheckBuffer(data.ptr()))
        refuseType(name, std::string("must be ") + alphabet + " text or bytes", data);
    if (text && !PyUnicode_IS_ASCII(data.ptr())) refuseValue(name, std::string("must be ASCII text"), data);
    py::object bytes;
    try {
        bytes = G("base64"_k).attr(decoder)(data);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        refuseAs(e.type().ptr(), name, std::string("must be ") + alphabet + " text", data);
    }
    return bytes.attr("decode"_k)();
}

}  // namespace

void defineTextCodecs() {
    def("txtTob64", {"txt"}, [](Arg<"txt"> txt) {
        requireText(txt);
        return G("base64"_k).attr("b64encode"_k)(txt.attr("encode"_k)());
    });
    def("b64Totxt", {"b64"}, [](Arg<"b64"> b64) { return decoded("b64decode", b64, "b64", "Base64"); });
    def("txtTob85", {"txt"}, [](Arg<"txt"> txt) {
        requireText(txt);
        return G("base64"_k).attr("b85encode"_k)(txt.attr("encode"_k)());
    });
    def("b85Totxt", {"b85"}, [](Arg<"b85"> b85) { return decoded("b85decode", b85, "b85", "Base85"); });
}

void definePythonPaths() {
    def("setPythonPath", {"winDir"}, [](Arg<"winDir"> winDir) {
        if (!PyUnicode_Check(winDir.ptr())) refuseType("winDir", "must be a text", winDir);
        const std::string os = platform::host(G("sys"_k)).name;
        // The folder is joined as the Python text it is: a name that the file
        // system gave with undecodable bytes (a lone surrogate) has no UTF-8
        // form, but it is a folder all the same. The suffixes are plain ASCII.
        auto below = [&](std::initializer_list<std::string_view> parts) {
            py::str suffix(platform::join(os, "", parts));
            PyObject* joined = PyUnicode_Concat(winDir.ptr(), suffix.ptr());
            if (!joined) throw py::error_already_set();
            return py::reinterpret_steal<py::str>(joined);
        };
        // every text is built before the first append, so a failure adds nothing
        py::list entries;
        entries.append(winDir);
        entries.append(below({"RavireV375"}));
        entries.append(below({"RavireV375", "Lib"}));
        entries.append(below({"RavireV375", "DLLs"}));
        entries.append(below({"RavireV375", "Lib", "site-packages"}));
        for (py::handle e : entries) G("sys"_k).attr("path"_k).attr("append"_k)(e);
    });
    def("getPythonPath", {}, []() { return py::str(platform::pythonCommand(platform::host(G("sys"_k)))); });
    def("getIDLEPath", {}, []() { return py::str(platform::idleCommand(platform::host(G("sys"_k)))); });
}

void defineTyicalScript() {
    def("tyicalScript", {"k"}, [](Arg<"k"> k) {
        const char* text = "Unfinished...";
        // Any other value has no snippet; an array of several cannot say
        // which one it names.
        const int which = choiceOf(k, 1, 6, "k");
        if (which == 1)
            text =
                "#SineWave: x=Asin(2*pi*F*t+Q)\n\n"
                "dt=1.0/Fs\n"
                "t=np.arange(N)*dt\n"
                "x=A*np.sin(2*np.pi*F*t+np.pi*Q/180)\n\n";
        if (which == 2)
            text =
                "#Amplitude Spectrum\n"
                "from scipy.fftpack import fft,ifft\n\n"
                "y=np.abs(fft(x))\n"
                "Amp=2*y[:int(N/2)]/N\n"
                "f=np.arange(int(N/2))*Fs/N\n\n";
        if (which == 5)
            text =
                "#Numpy Array to sound\n"
                "import zuvo.zuvoSimpleAudio as sa\n\n"
                "sa.play(ch,fs,x,0)\n\n";
        if (which == 6)
            text =
                "#WAV file t0 Numpy Array\n"
                "import zuvo.zuvoDSP as dsp\n\n"
                "name='Dream2.wav'\n"
                "[Fs,N,CH,data]=dsp.readWavFile(name)\n"
                "plt.plot(data)\n"
                "plt.show()\n\n";
        return py::str(text);
    });
}

}  // namespace zuvo::dsp
