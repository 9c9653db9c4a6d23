// The media and acquisition blocks: a timer that counts its periods, the
// microphone, the recorder (microphone and camera) and the media player.
// They live on the GUI thread and work in handlers of Qt signals; what
// arrives there from a device or a decoder is checked before any state
// changes, so a buffer that cannot be read is refused and the next one is
// handled as usual.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zuvo::qt {

namespace {

using Floats = py::array_t<float, py::array::c_style | py::array::forcecast>;

constexpr const char* kLabelStyle = "background-color : #xx; color: #yy;";

// --- the status label ------------------------------------------------------

// ax: a label of the window at g showing "0" in the colours of cb and cf.
void makeStatusLabel(const py::object& self, const py::object& win, const Geometry& g, const py::object& font) {
    py::object ax = G("QLabel"_k)(win);
    self.attr("ax"_k) = ax;
    ax.attr("setText"_k)("0");
    place(ax, g);
    ax.attr("setStyleSheet"_k)(styleText(self, kLabelStyle, {{"#xx", "bg"}, {"#yy", "fg"}}));
    ax.attr("setFont"_k)(font);
    ax.attr("setAlignment"_k)(G("Qt"_k).attr("AlignCenter"_k));
}

// What a block's constructor checks of its look before anything is made.
struct Look {
    Geometry g;
    py::object font;
};
Look checkLook(const Frame& f, const py::handle& fsize) {
    const Geometry g = f.scaled();
    return {g, fontOf(fsize, "fsize")};
}

void storeLook(const Frame& f, const Look& look, const py::object& cb, const py::object& cf) {
    f.store(look.g);
    f.self.attr("bg"_k) = cb;
    f.self.attr("fg"_k) = cf;
    makeStatusLabel(f.self, f.win, look.g, look.font);
}

void showCount(const py::object& self, py::handle counter) {
    self.attr("ax"_k).attr("setText"_k)(py::str(self.attr(counter)));
}

// --- samples ---------------------------------------------------------------

// How the bytes of a read or buffer hold their samples.
struct SampleFormat {
    enum Kind { Signed, Unsigned, Float } kind = Signed;
    int bytes = 2;
    bool bigEndian = false;
};

bool hostIsBigEndian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

// One sample of `f` at p, as a value of full scale 1: a signed integer s of
// n bits becomes s / 2^(n-1) (-32768 -> -1.0, 32767 -> 32767/32768), an
// unsigned one is centred first, a float is taken as it is.
float sampleAt(const unsigned char* p, const SampleFormat& f) {
    unsigned char b[4];
    for (int i = 0; i < f.bytes; ++i) b[i] = p[f.bigEndian ? i : f.bytes - 1 - i];  // most significant first
    std::uint32_t u = 0;
    for (int i = 0; i < f.bytes; ++i) u = (u << 8) | b[i];
    const int bits = 8 * f.bytes;
    if (f.kind == SampleFormat::Float) {
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    const double scale = std::ldexp(1.0, bits - 1);
    double v;
    if (f.kind == SampleFormat::Unsigned) {
        v = static_cast<double>(u) - scale;
    } else {
        const std::uint32_t sign = std::uint32_t{1} << (bits - 1);
        v = (u & sign) ? static_cast<double>(u) - 2.0 * scale : static_cast<double>(u);
    }
    return static_cast<float>(v / scale);
}

// The bytes as samples, a new float32 array.
Floats samplesOf(const char* data, std::size_t size, const SampleFormat& f) {
    const std::size_t n = size / static_cast<std::size_t>(f.bytes);
    Floats out(static_cast<py::ssize_t>(n));
    float* to = out.mutable_data();
    const auto* from = reinterpret_cast<const unsigned char*>(data);
    if (f.bigEndian == hostIsBigEndian() && f.kind == SampleFormat::Signed && f.bytes == 2) {
        // The microphone's own format: a plain loop the compiler vectorises.
        for (std::size_t i = 0; i < n; ++i) {
            std::int16_t v;
            std::memcpy(&v, from + 2 * i, 2);
            to[i] = static_cast<float>(v) / 32768.0f;
        }
    } else if (f.bigEndian == hostIsBigEndian() && f.kind == SampleFormat::Float) {
        std::memcpy(to, from, n * sizeof(float));
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = sampleAt(from + i * f.bytes, f);
    }
    return out;
}

// The bytes of a QByteArray or a bytes object.
py::bytes bytesOf(const py::object& data) {
    py::object raw = PyBytes_Check(data.ptr()) ? data : data.attr("data"_k)();
    if (!PyBytes_Check(raw.ptr())) refuseType("data", "must be bytes", raw);
    return py::reinterpret_borrow<py::bytes>(raw);
}

// --- the open chunk --------------------------------------------------------

// The samples s joined to the open chunk of `self` (kChunk reads so far,
// held by waveData). A chunk grows in a buffer kept from chunk to chunk
// (the attribute _chunk), so a read copies only its own samples; the chunk
// that completes is a new array, and every array handed out stays as it
// was given.
void joinChunk(const py::object& self, const Floats& s, bool completes) {
    const long long k = toInt(self.attr("kChunk"_k));
    if (k <= 0) {
        self.attr("waveData"_k) = s;
        return;
    }
    Floats open(self.attr("waveData"_k));
    const auto nOpen = static_cast<std::size_t>(open.size());
    const auto n = static_cast<std::size_t>(s.size());
    const std::size_t need = nOpen + n;
    if (completes) {
        Floats chunk(static_cast<py::ssize_t>(need));
        std::memcpy(chunk.mutable_data(), open.data(), nOpen * sizeof(float));
        std::memcpy(chunk.mutable_data() + nOpen, s.data(), n * sizeof(float));
        self.attr("waveData"_k) = chunk;
        return;
    }
    py::object held = py::getattr(self, "_chunk"_k, py::none());
    Floats buffer = held.is_none() ? Floats(0) : Floats(held);
    const bool inBuffer = k > 1 && buffer.size() > 0 && open.data() == buffer.data();
    if (static_cast<std::size_t>(buffer.size()) < need) {
        Floats grown(static_cast<py::ssize_t>(std::max(need, 2 * static_cast<std::size_t>(buffer.size()))));
        std::memcpy(grown.mutable_data(), open.data(), nOpen * sizeof(float));
        buffer = grown;
        self.attr("_chunk"_k) = buffer;
    } else if (!inBuffer) {
        std::memmove(buffer.mutable_data(), open.data(), nOpen * sizeof(float));
    }
    std::memcpy(buffer.mutable_data() + nOpen, s.data(), n * sizeof(float));
    self.attr("waveData"_k) = py::object(buffer[py::slice(0, static_cast<py::ssize_t>(need), 1)]);
}

// A new run begins with an empty chunk: audio of an earlier run (another
// file or rate in the player) is never put in front of the new.
void resetChunk(const py::object& self) {
    self.attr("kChunk"_k) = 0;
    self.attr("waveData"_k) = 0;
}

// kChunk advanced; true when the chunk is complete (kChunk back to 0).
bool advanceChunk(const py::object& self) {
    const long long k = toInt(self.attr("kChunk"_k)) + 1;
    if (k >= toInt(self.attr("nChunk"_k))) {
        self.attr("kChunk"_k) = 0;
        return true;
    }
    self.attr("kChunk"_k) = k;
    return false;
}

bool chunkCompletesNext(const py::object& self) {
    return toInt(self.attr("kChunk"_k)) + 1 >= toInt(self.attr("nChunk"_k));
}

// The 2DX consumers get (dx, waveData); then, only when there is one, the
// 2D consumers get (np.arange(len(waveData)) * dt, waveData).
void deliverChunk(const py::object& self, const py::object& dx, const py::object& dt, py::handle list2DX,
                  py::handle list2D) {
    py::object wave = self.attr("waveData"_k);
    deliver(self, list2DX, dx, wave);
    Consumers twoD(self, list2D);
    if (twoD.size() == 0) return;
    py::object t = G("np"_k).attr("arange"_k)(py::len(wave)) * dt;
    deliver(twoD, t, wave);
}

// --- the microphone path (microphone and recorder) -------------------------

// The audio format every start asks for: 16-bit signed mono PCM at Fs, in
// the host's byte order.
py::object audioFormat(const py::object& Fs) {
    py::object QAudioFormat = G("QAudioFormat"_k);
    py::object format = QAudioFormat();
    format.attr("setSampleRate"_k)(Fs);
    format.attr("setSampleSize"_k)(16);
    format.attr("setChannelCount"_k)(1);
    format.attr("setCodec"_k)("audio/pcm");
    format.attr("setSampleType"_k)(QAudioFormat.attr("SignedInt"_k));
    const bool little = py::str(G("sys"_k).attr("byteorder"_k)).equal(py::str("little"));
    format.attr("setByteOrder"_k)(QAudioFormat.attr(little ? "LittleEndian"_k : "BigEndian"_k));
    return format;
}

// Fs as the format takes it: a whole number of hertz above 0. A rate of 0
// is also the division by zero of the sample interval 1/Fs.
py::int_ audioRate(const py::handle& Fs) {
    if (isRealNumber(Fs) && number(Fs, "Fs") == 0.0)
        refuseAs(bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError), "Fs", "must be at least 1", Fs);
    py::int_ rate = wholeCount(Fs, "Fs", 1);
    qtInt(rate, "Fs");
    return rate;
}

// What both microphone blocks set up for the audio path, in their order.
void makeAudioPath(const py::object& self) {
    self.attr("info"_k) = G("QAudioDeviceInfo"_k)();
    self.attr("input_device"_k) = self.attr("info"_k).attr("defaultInputDevice"_k)();
    self.attr("audio_format"_k) = audioFormat(self.attr("Fs"_k));
    self.attr("st"_k) = 0;
    self.attr("first"_k) = 0;
    self.attr("sum"_k) = 0;
    self.attr("vlaueF32"_k) = 0;
    self.attr("dt"_k) = py::float_(1.0 / py::float_(self.attr("Fs"_k)).cast<double>());
}

// Refused when the block was made where there was no audio input device.
void requireMicrophone(const py::object& self) {
    py::object device = self.attr("input_device"_k);
    if (truthy(device.attr("isNull"_k)())) refuse(PyExc_RuntimeError, "there is no audio input device to record from");
}

// A new audio input on the device chosen at construction, its reads going
// to read_audio. Refused, with nothing opened, when there is no device.
void openMicrophone(const py::object& self) {
    requireMicrophone(self);
    py::object device = self.attr("input_device"_k);
    py::object input = G("QAudioInput"_k)(device, self.attr("audio_format"_k));
    py::object io = input.attr("start"_k)();
    if (io.is_none()) {
        input.attr("stop"_k)();
        refuse(PyExc_RuntimeError, "the audio input device could not be opened");
    }
    resetChunk(self);
    self.attr("audioInput"_k) = input;
    self.attr("ioDevice"_k) = io;
    io.attr("readyRead"_k).attr("connect"_k)(self.attr("read_audio"_k));
}

// The reads are cut off before the input stops: stopping deletes the device
// it reads from on some back ends.
void closeMicrophone(const py::object& self) {
    py::object input = self.attr("audioInput"_k);
    py::object io = self.attr("ioDevice"_k);
    if (!truthy(py::module_::import("PyQt5.sip").attr("isdeleted"_k)(io))) io.attr("disconnect"_k)();
    input.attr("stop"_k)();
}

void resetRun(const py::object& self) {
    self.attr("first"_k) = 0;
    self.attr("sum"_k) = 0;
    self.attr("vlaueF32"_k) = 0;
}

// One ready-read: the first five after a start are dropped; the others are
// joined to the chunk. `counted` runs between the join and the Single
// consumers (the recorder's label).
template <class Counted>
void readAudio(const py::object& self, Counted counted) {
    const long long first = toInt(self.attr("first"_k)) + 1;
    self.attr("first"_k) = first;
    py::object data = self.attr("ioDevice"_k).attr("readAll"_k)();
    if (first < 6) return;
    py::bytes raw = bytesOf(data);
    char* p;
    py::ssize_t size;
    PyBytes_AsStringAndSize(raw.ptr(), &p, &size);
    if (size == 0) return;
    if (size % 2)
        refuse(PyExc_ValueError, "a read of " + std::to_string(size) + " bytes holds no whole 16-bit samples");
    SampleFormat f;
    f.bigEndian = hostIsBigEndian();
    Floats values = samplesOf(p, static_cast<std::size_t>(size), f);
    self.attr("vlaueF32"_k) = values;
    joinChunk(self, values, chunkCompletesNext(self));
    counted();
    const double Fs = py::float_(self.attr("Fs"_k)).cast<double>();
    self.attr("sum"_k) = py::float_(self.attr("sum"_k)) + py::float_(static_cast<double>(values.size()) / Fs);
    deliverAttr(self, "callBack1"_k, "sum"_k);
    if (!advanceChunk(self)) return;
    deliverChunk(self, py::float_(1.0 / Fs), self.attr("dt"_k), "callBack"_k, "callBack2"_k);
}

// --- frames (recorder and player) ------------------------------------------

// Every nFrame-th frame goes to the Image consumers: as a (h, w, 4) array of
// its pixels (sVideo 0) or as its QImage (sVideo 1), upright, each consumer
// its own. `counted` runs when a frame is delivered (the recorder's label).
template <class Counted>
void takeFrame(const py::object& self, const py::object& frame, Counted counted) {
    const long long k = toInt(self.attr("kFrame"_k)) + 1;
    if (k < toInt(self.attr("nFrame"_k))) {
        self.attr("kFrame"_k) = k;
        return;
    }
    Consumers consumers(self, "callBack4"_k);
    py::object sVideo = self.attr("sVideo"_k);
    const bool asArray = sVideo.equal(py::int_(0)), asImage = sVideo.equal(py::int_(1));
    py::object QImage = G("QImage"_k);
    auto imageOf = [&]() {
        py::object img = frame.attr("image"_k)();
        if (!py::isinstance(img, QImage) || truthy(img.attr("isNull"_k)()))
            refuse(PyExc_ValueError, "a video frame without a picture cannot be delivered");
        return img;
    };
    if (consumers.size() > 0 && (asArray || asImage)) imageOf();
    self.attr("kFrame"_k) = 0;
    counted();
    for (std::size_t i = 0; i < consumers.size(); ++i) {
        py::object img = imageOf();
        if (asArray) {
            // Pixels of four bytes, as the array's shape says.
            if (toInt(img.attr("depth"_k)()) != 32) img = img.attr("convertToFormat"_k)(QImage.attr("Format_RGB32"_k));
            consumers.at(i)(G("qimage2CV"_k)(img));
        } else if (asImage) {
            consumers.at(i)(img);
        }
    }
}

// A start/stop value as a number.
double command(const py::handle& v, const char* name = "v") { return number(v, name); }

// 0 starts a stopped block, 1 stops a running one; nothing else does
// anything. The block is opened before st says it runs: a device that
// cannot be opened leaves it stopped.
void startOrStop(const py::object& self, double x) {
    const bool running = toInt(self.attr("st"_k)) == 1;
    if (x == 0 && !running) {
        self.attr("start"_k)();
        self.attr("st"_k) = 1;
    } else if (x == 1 && running) {
        self.attr("st"_k) = 0;
        self.attr("stop"_k)();
    }
}

// What goes to sys.excepthook without stopping the caller: a part of a
// start that could not be done while the rest went on.
void report(const py::object& self, const char* method, PyObject* type, const std::string& text) {
    const std::string owner = py::str(py::type::of(self).attr("__qualname__"));
    py::object error = py::reinterpret_borrow<py::object>(type)(owner + "." + method + ": " + text);
    py::module_::import("sys").attr("excepthook"_k)(py::type::of(error), error, py::none());
}

}  // namespace

// --- ZuTimer ---------------------------------------------------------------

void defineZuTimer() {
    Class c("ZuTimer");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"msec", 200}, {"fsize", 11}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"msec"> msec, Arg<"fsize"> fsize) {
              const Look look = checkLook(f, fsize);
              const int interval = qtInt(msec, "msec");
              if (interval < 0) refuseValue("msec", "must not be negative", msec);
              const py::object& self = f.self;
              storeLook(f, look, cb, cf);
              self.attr("tt"_k) = msec;
              self.attr("st"_k) = 0;
              self.attr("sum"_k) = 0;
              py::object timer = G("QTimer"_k)();
              self.attr("timer"_k) = timer;
              timer.attr("setInterval"_k)(interval);
              // Qt's ticks run onTimer behind the guard; a script that calls
              // onTimer itself gets a consumer's exception. The slot holds the
              // control weakly, as a bound method's connection would.
              py::object tick = makeCallable("ZuTimer.onTimer", {}, [control = py::weakref(self)] {
                  py::object me = control();
                  if (!me.is_none()) me.attr("onTimer"_k)();
              });
              setGuarded(tick);
              timer.attr("timeout"_k).attr("connect"_k)(tick);
              ports.open(self);
          });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const double x = command(v);
        const bool running = toInt(self.attr("st"_k)) == 1;
        if (x > 1) {
            if (!running) {
                self.attr("sum"_k) = 0;
                self.attr("st"_k) = 1;
                self.attr("timer"_k).attr("start"_k)();
            } else {
                self.attr("st"_k) = 0;
                self.attr("timer"_k).attr("stop"_k)();
            }
            return;
        }
        if (x == 0 && !running) {
            self.attr("sum"_k) = 0;
            self.attr("st"_k) = 1;
            self.attr("timer"_k).attr("start"_k)();
        } else if (x == 1 && running) {
            self.attr("st"_k) = 0;
            self.attr("timer"_k).attr("stop"_k)();
        }
    });
    addRelay<command>(c, "setVSOnOff", "setValueSingle");
    c.def("start", {"self"}, [](Self self) { self.attr("setValueSingle"_k)(0); });
    c.def("stop", {"self"}, [](Self self) { self.attr("setValueSingle"_k)(1); });
    c.def("onTimer", {"self"}, [](Self self) {
        self.attr("sum"_k) = py::int_(self.attr("sum"_k)) + py::int_(1);
        showCount(self, "sum"_k);
        deliverAttr(self, "callBack1"_k, "sum"_k);
    });
    c.port("addCallBackSingle", "callBack1");
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Every, &checkValue<command>},
                     {"setVSOnOff", Pending::Every, &checkValue<command>}});
}

// --- ZuAudioIn -------------------------------------------------------------

void defineZuAudioIn() {
    Class c("ZuAudioIn");
    c.def("__init__", {"self", {"Fs", 44100}, {"nChunk", 4}}, [](Self self, Arg<"Fs"> Fs, Arg<"nChunk"> nChunk) {
        audioRate(Fs);
        wholeCount(nChunk, "nChunk", 1);
        self.attr("Fs"_k) = Fs;
        self.attr("callBack"_k) = py::list();
        self.attr("callBack1"_k) = py::list();
        self.attr("callBack2"_k) = py::list();
        self.attr("nChunk"_k) = nChunk;
        self.attr("kChunk"_k) = 0;
        self.attr("waveData"_k) = 0;
        makeAudioPath(self);
        attachToApplication(self);
    });
    c.def("start", {"self"}, [](Self self) { openMicrophone(self); });
    c.def("stop", {"self"}, [](Self self) {
        closeMicrophone(self);
        resetRun(self);
    });
    c.def("read_audio", {"self"}, [](Self self) { readAudio(self, [] {}); });
    // A start finds a missing device in the name of the port called, before
    // start() would find it in its own.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const double x = command(v);
        if (x == 0 && toInt(self.attr("st"_k)) != 1) requireMicrophone(self);
        startOrStop(self, x);
    });
    c.def("setVSOnOff", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (command(v) == 0 && toInt(self.attr("st"_k)) != 1) requireMicrophone(self);
        self.attr("setValueSingle"_k)(v);
    });
    c.port("addCallBackSingle", "callBack1");
    c.port("addCallBack2DX", "callBack");
    c.port("addCallBack2D", "callBack2");
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Every, &checkValue<command>},
                     {"setVSOnOff", Pending::Every, &checkValue<command>}});
    guardHandlers(cls, {"read_audio"});
}

// --- ZuRecorder ------------------------------------------------------------

namespace {

// The recorder opens the microphone for its sample consumers only.
bool wantsSound(const py::object& self) {
    return py::len(self.attr("callBack"_k)) + py::len(self.attr("callBack2"_k)) >= 1;
}

// A start now would open the microphone.
bool recordsSound(const py::object& self) { return wantsSound(self) && !truthy(py::tuple(self.attr("_opened"_k))[0]); }

}  // namespace

void defineZuRecorder() {
    Class c("ZuRecorder");
    c.def("__init__",
          frameParams({{"cb", "#00aacc"},
                       {"cf", "#eeee00"},
                       {"fsize", 11},
                       {"Fs", 44100},
                       {"nChunk", 4},
                       {"nFrame", 6},
                       {"sVideo", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"fsize"> fsize, Arg<"Fs"> Fs, Arg<"nChunk"> nChunk,
             Arg<"nFrame"> nFrame, Arg<"sVideo"> sVideo) {
              const Look look = checkLook(f, fsize);
              audioRate(Fs);
              wholeCount(nChunk, "nChunk", 1);
              wholeCount(nFrame, "nFrame", 1);
              const py::object& self = f.self;
              f.store(look.g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("num"_k) = 0;
              self.attr("sVideo"_k) = sVideo;
              self.attr("nFrame"_k) = nFrame;
              self.attr("kFrame"_k) = 0;
              makeStatusLabel(self, f.win, look.g, look.font);
              self.attr("Fs"_k) = Fs;
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              self.attr("callBack2"_k) = py::list();
              self.attr("callBack4"_k) = py::list();
              self.attr("nChunk"_k) = nChunk;
              self.attr("kChunk"_k) = 0;
              self.attr("waveData"_k) = 0;
              makeAudioPath(self);
              py::list cameras = G("QCameraInfo"_k).attr("availableCameras"_k)();
              self.attr("camInfo"_k) = cameras;
              if (py::len(cameras) > 0) {
                  py::object QCamera = G("QCamera"_k);
                  py::object camera = QCamera(cameras[0]);
                  self.attr("camera"_k) = camera;
                  camera.attr("setCaptureMode"_k)(QCamera.attr("CaptureVideo"_k));
                  py::object probe = G("QVideoProbe"_k)();
                  self.attr("probeV"_k) = probe;
                  probe.attr("setSource"_k)(camera);
                  probe.attr("videoFrameProbed"_k).attr("connect"_k)(self.attr("processVideo"_k));
              }
              // What the running start opened, so that its stop closes just
              // that, whatever consumers came meanwhile.
              self.attr("_opened"_k) = py::make_tuple(false, false);
          });
    // Values above 1 toggle. A start that would open the microphone finds
    // a missing device in the name of the port called, before start() would
    // find it in its own.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const double x = command(v);
        const bool running = toInt(self.attr("st"_k)) == 1;
        const double to = x > 1 ? (running ? 1 : 0) : x;
        if (to == 0 && !running && recordsSound(self)) requireMicrophone(self);
        startOrStop(self, to);
    });
    c.def("setVSOnOff", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const double x = command(v);
        if ((x == 0 || x > 1) && toInt(self.attr("st"_k)) != 1 && recordsSound(self)) requireMicrophone(self);
        self.attr("setValueSingle"_k)(v);
    });
    c.def("start", {"self"}, [](Self self) {
        py::tuple opened = self.attr("_opened"_k);
        bool audio = truthy(opened[0]), video = truthy(opened[1]);
        const bool wantAudio = wantsSound(self);
        const bool wantVideo = py::len(self.attr("callBack4"_k)) > 0;
        const bool hasCamera = py::hasattr(self, "camera"_k);
        if (wantAudio && !audio) {
            openMicrophone(self);
            audio = true;
            self.attr("_opened"_k) = py::make_tuple(audio, video);
        }
        if (wantVideo && hasCamera && !video) {
            self.attr("camera"_k).attr("start"_k)();
            video = true;
            self.attr("_opened"_k) = py::make_tuple(audio, video);
        }
        if (wantVideo && !hasCamera)
            report(self, "start", PyExc_RuntimeError, "there is no camera to take frames from");
    });
    c.def("stop", {"self"}, [](Self self) {
        py::tuple opened = self.attr("_opened"_k);
        if (truthy(opened[0])) closeMicrophone(self);
        if (truthy(opened[1])) self.attr("camera"_k).attr("stop"_k)();
        self.attr("_opened"_k) = py::make_tuple(false, false);
        resetRun(self);
        self.attr("num"_k) = 0;
    });
    auto count = [](const py::object& self) {
        return [self] {
            self.attr("num"_k) = py::int_(self.attr("num"_k)) + py::int_(1);
            showCount(self, "num"_k);
        };
    };
    c.def("read_audio", {"self"}, [count](Self self) { readAudio(self, count(self)); });
    c.def("processVideo", {"self", "frame"},
          [count](Self self, Arg<"frame"> frame) { takeFrame(self, frame, count(self)); });
    c.port("addCallBack2DX", "callBack");
    c.port("addCallBackSingle", "callBack1");
    c.port("addCallBack2D", "callBack2");
    c.port("addCallBackImage", "callBack4");
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Every, &checkValue<command>},
                     {"setVSOnOff", Pending::Every, &checkValue<command>}});
    guardHandlers(cls, {"read_audio", "processVideo"});
}

// --- ZuPlay ----------------------------------------------------------------

namespace {

// The format of a decoded buffer, checked: 8, 16 or 32-bit integers, signed
// or not, or 32-bit floats, in whole sample frames, at a rate above 0.
struct BufferFormat {
    SampleFormat sample;
    int channels;
    int rate;
};
BufferFormat bufferFormat(const py::object& format, long long bytes) {
    py::object QAudioFormat = G("QAudioFormat"_k);
    BufferFormat b;
    const long long size = toInt(format.attr("sampleSize"_k)());
    py::object type = format.attr("sampleType"_k)();
    if (type.equal(QAudioFormat.attr("SignedInt"_k)))
        b.sample.kind = SampleFormat::Signed;
    else if (type.equal(QAudioFormat.attr("UnSignedInt"_k)))
        b.sample.kind = SampleFormat::Unsigned;
    else if (type.equal(QAudioFormat.attr("Float"_k)))
        b.sample.kind = SampleFormat::Float;
    else
        refuse(PyExc_ValueError, "a buffer of an unknown sample type cannot be read");
    const bool sizeOk = b.sample.kind == SampleFormat::Float ? size == 32 : (size == 8 || size == 16 || size == 32);
    if (!sizeOk)
        refuse(PyExc_ValueError, "a buffer of " + std::to_string(size) + "-bit samples of that type cannot be read");
    b.sample.bytes = static_cast<int>(size / 8);
    b.sample.bigEndian = format.attr("byteOrder"_k)().equal(QAudioFormat.attr("BigEndian"_k));
    const long long channels = toInt(format.attr("channelCount"_k)());
    const long long rate = toInt(format.attr("sampleRate"_k)());
    if (channels < 1) refuse(PyExc_ValueError, "a buffer without channels cannot be read");
    if (rate <= 0)
        refuse(PyExc_ValueError, "a buffer at a sampling rate of " + std::to_string(rate) + " cannot be read");
    if (bytes % (b.sample.bytes * channels))
        refuse(PyExc_ValueError, "a buffer of " + std::to_string(bytes) + " bytes holds no whole frames of " +
                                     std::to_string(channels) + " " + std::to_string(size) + "-bit samples");
    b.channels = static_cast<int>(channels);
    b.rate = static_cast<int>(rate);
    return b;
}

// Playback over: the state a stop command leaves.
void halt(const py::object& self) {
    self.attr("st"_k) = 0;
    self.attr("sum"_k) = 0;
    self.attr("mediaPlayer"_k).attr("stop"_k)();
    self.attr("dock"_k).attr("hide"_k)();
}

}  // namespace

void defineZuPlay() {
    Class c("ZuPlay");
    c.def("__init__",
          frameParams({{"cb", "#00aacc"},
                       {"cf", "#eeee00"},
                       {"fsize", 11},
                       {"mfile", ""},
                       {"mShow", 0},
                       {"nChunk", 4},
                       {"nFrame", 6},
                       {"sVideo", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"fsize"> fsize, Arg<"mfile"> mfile, Arg<"mShow"> mShow,
             Arg<"nChunk"> nChunk, Arg<"nFrame"> nFrame, Arg<"sVideo"> sVideo) {
              const Look look = checkLook(f, fsize);
              requireText(mfile, "mfile");
              wholeCount(nChunk, "nChunk", 1);
              wholeCount(nFrame, "nFrame", 1);
              const py::object& self = f.self;
              storeLook(f, look, cb, cf);
              self.attr("st"_k) = 0;
              self.attr("sum"_k) = 0;
              self.attr("mShow"_k) = mShow;
              self.attr("sVideo"_k) = sVideo;
              for (py::handle list : {"callBack"_k, "callBack1"_k, "callBack2"_k, "callBack3"_k, "callBack4"_k})
                  self.attr(list) = py::list();
              self.attr("nChunk"_k) = nChunk;
              self.attr("kChunk"_k) = 0;
              self.attr("nFrame"_k) = nFrame;
              self.attr("kFrame"_k) = 0;
              self.attr("waveData"_k) = 0;
              self.attr("name"_k) = mfile;
              py::object QMediaPlayer = G("QMediaPlayer"_k);
              py::object player = QMediaPlayer(py::none(), QMediaPlayer.attr("VideoSurface"_k));
              self.attr("mediaPlayer"_k) = player;
              py::object video = G("QVideoWidget"_k)();
              self.attr("videoWidget"_k) = video;
              video.attr("setStyleSheet"_k)("background-color : #dddddd; border : 2px solid black;");
              player.attr("setVideoOutput"_k)(video);
              py::object probe = G("QAudioProbe"_k)();
              self.attr("probe"_k) = probe;
              probe.attr("setSource"_k)(player);
              probe.attr("audioBufferProbed"_k).attr("connect"_k)(self.attr("processBuffer"_k));
              py::object probeV = G("QVideoProbe"_k)();
              self.attr("probeV"_k) = probeV;
              probeV.attr("setSource"_k)(player);
              probeV.attr("videoFrameProbed"_k).attr("connect"_k)(self.attr("processVideo"_k));
              py::object QDockWidget = G("QDockWidget"_k);
              py::object dock = QDockWidget("视频播放器", f.win);
              self.attr("dock"_k) = dock;
              dock.attr("resize"_k)(480, 320);
              dock.attr("setFloating"_k)(true);
              dock.attr("setWidget"_k)(video);
              dock.attr("setFeatures"_k)(QDockWidget.attr("DockWidgetFloatable"_k) |
                                         QDockWidget.attr("DockWidgetMovable"_k));
              dock.attr("hide"_k)();
              // The end of the media and a file that cannot be played end the
              // playback as a stop command does, so the next play works.
              player.attr("mediaStatusChanged"_k).attr("connect"_k)(self.attr("mediaStatus"_k));
              player.attr("error"_k).attr("connect"_k)(self.attr("mediaError"_k));
          });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        double x = command(v);
        const bool running = toInt(self.attr("st"_k)) == 1;
        if (x > 2) x = running ? 1 : 0;
        if (x == 0) {
            if (running) return;
            py::object name = self.attr("name"_k);
            if (py::len(name) < 2) return;
            py::object player = self.attr("mediaPlayer"_k);
            player.attr("setMedia"_k)(G("QMediaContent"_k)(G("QUrl"_k).attr("fromLocalFile"_k)(name)));
            resetChunk(self);
            self.attr("st"_k) = 1;
            player.attr("play"_k)();
            if (py::object(self.attr("mShow"_k)).equal(py::int_(0))) self.attr("dock"_k).attr("show"_k)();
        } else if (x == 1) {
            if (running) halt(self);
        } else if (x == 2) {
            py::tuple chosen = G("QFileDialog"_k)
                                   .attr("getOpenFileName"_k)(py::none(), "Select File", "",
                                                              "Media File (*.mp4 *.mp3);;All Files (*)");
            if (py::len(chosen[1]) > 0) self.attr("setValueString"_k)(chosen[0]);
        }
    });
    addRelay<command>(c, "setVSOnOff", "setValueSingle");
    c.def("start", {"self"}, [](Self self) { self.attr("setValueSingle"_k)(0); });
    c.def("stop", {"self"}, [](Self self) { self.attr("setValueSingle"_k)(1); });
    c.def("setSelectfile", {"self", "v"}, [](Self self, Arg<"v">) { self.attr("setValueSingle"_k)(2); });
    c.def("setValueString", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        requireText(txt, "txt");
        self.attr("name"_k) = txt;
        deliver(self, "callBack2"_k, txt);
    });
    c.port("addCallBack2DX", "callBack");
    c.port("addCallBackVSTime", "callBack1");
    c.port("addCallBackStrFile", "callBack2");
    c.port("addCallBack2D", "callBack3");
    c.port("addCallBackImage", "callBack4");
    c.def("processBuffer", {"self", "buf"}, [](Self self, Arg<"buf"> buf) {
        const long long M = toInt(buf.attr("byteCount"_k)());
        const BufferFormat b = bufferFormat(buf.attr("format"_k)(), M);
        if (M <= 0) return;
        py::bytes raw = bytesOf(buf.attr("constData"_k)().attr("asstring"_k)(M));
        char* p;
        py::ssize_t size;
        PyBytes_AsStringAndSize(raw.ptr(), &p, &size);
        Floats values = samplesOf(p, static_cast<std::size_t>(size), b.sample);
        const bool completes = chunkCompletesNext(self);
        joinChunk(self, values, completes);
        self.attr("sum"_k) = py::int_(self.attr("sum"_k)) + py::int_(1);
        showCount(self, "sum"_k);
        deliverAttr(self, "callBack1"_k, "sum"_k);
        if (!advanceChunk(self)) return;
        if (b.channels == 2) self.attr("waveData"_k) = self.attr("waveData"_k).attr("reshape"_k)(-1, 2);
        deliverChunk(self, py::float_(1.0 / b.rate), py::float_(1.0 / b.rate), "callBack"_k, "callBack3"_k);
    });
    c.def("processVideo", {"self", "frame"}, [](Self self, Arg<"frame"> frame) { takeFrame(self, frame, [] {}); });
    c.def("mediaStatus", {"self", "status"}, [](Self self, Arg<"status"> status) {
        py::object QMediaPlayer = G("QMediaPlayer"_k);
        py::object now = self.attr("mediaPlayer"_k).attr("mediaStatus"_k)();
        // A status the player has already left (a new play came meanwhile)
        // ends nothing.
        if (!now.equal(status)) return;
        if (!(now.equal(QMediaPlayer.attr("EndOfMedia"_k)) || now.equal(QMediaPlayer.attr("InvalidMedia"_k)))) return;
        if (toInt(self.attr("st"_k)) == 1) halt(self);
    });
    c.def("mediaError", {"self", "error"}, [](Self self, Arg<"error"> error) {
        if (error.equal(G("QMediaPlayer"_k).attr("NoError"_k))) return;
        if (toInt(self.attr("st"_k)) == 1) halt(self);
    });
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Every, &checkValue<command>},
                     {"setVSOnOff", Pending::Every, &checkValue<command>},
                     {"setSelectfile", Pending::Every},
                     {"setValueString", Pending::Every, &checkValue<requireText, "txt">}});
    guardHandlers(cls, {"processBuffer", "processVideo", "mediaStatus", "mediaError"});
}

}  // namespace zuvo::qt
