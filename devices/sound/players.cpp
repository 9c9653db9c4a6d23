// The sound-file player ZuPlay and the video-file player ZuPlayX: a status
// label, a loaded signal handed whole to the 2DXAll consumers, and while it
// plays, one block of T milliseconds per Tk timer tick to the 2DX and 2D
// consumers. The two differ only in how a file is loaded (librosa, or the
// sound track through Zuffmpeg), in the video that ZuPlayX shows when it
// starts, and in their label and dialog texts.
//
// Block k of a run (k = 0, 1, ...) holds samples k*DN .. (k+1)*DN - 1, DN =
// int(T/1000 * FsPlay): tick k+1, T*(k+1) ms after the start, delivers it,
// once that stretch of sound has been played. The last block may be shorter;
// the tick that delivers it ends the run, and the sound is left to finish by
// itself.
#include <cerrno>
#include <optional>
#include <string>

#include "arguments.hpp"
#include "block_commands.hpp"
#include "shared.hpp"
#include "sound.hpp"
#include "status_label.hpp"

namespace zuvo::sound {

namespace {

using namespace pybind11::literals;
using namespace devices;

struct Kind {
    const char* label;  // the label's text before the count
    bool video;         // ZuPlayX: loads through Zuffmpeg, shows the video, keeps mfile
};
constexpr Kind kSound{"Play: ", false};
constexpr Kind kVideo{"PlayX: ", true};

// The tick period and block length T, in whole milliseconds: Tk's timer
// takes no fraction, and a block must last as long as the period that
// delivers it.
long long period(const py::handle& T) {
    const long long t = wholeCount(T, "T", 1).cast<long long>();
    if (t > 2147483647) refuseValue("T", "must be at most 2147483647 milliseconds", T);
    return t;
}

py::str pathText(const py::object& v, const char* name) {
    if (PyUnicode_Check(v.ptr())) return py::reinterpret_borrow<py::str>(v);
    if (py::hasattr(v, "__fspath__"_k)) {
        py::object p = G("os"_k).attr("fspath"_k)(v);
        if (PyUnicode_Check(p.ptr())) return py::reinterpret_borrow<py::str>(p);
    }
    refuseType(name, "must be a path text", v);
}

bool loaded(const py::object& self) { return !pyEquals(self.attr("FsPlay"_k), 0); }
bool playing(const py::object& self) { return pyEquals(self.attr("st"_k), 1); }

// ZuPlay: the file decoded whole, mixed to one channel at its own rate.
void loadSound(const py::object& self, const py::str& path) {
    if (!truthy(G("os"_k).attr("path"_k).attr("exists"_k)(path))) {
        errno = ENOENT;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_FileNotFoundError, path.ptr());
        throw py::error_already_set();
    }
    py::object result;
    try {
        result = G("librosa"_k).attr("load"_k)(path, "mono"_a = true, "sr"_a = py::none());
    } catch (py::error_already_set& e) {
        // The decoders' own errors are RuntimeErrors worded for their
        // library; the player's caller gets what went wrong with which file.
        if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
        refuse(PyExc_ValueError,
               "could not decode " + shortRepr(path) + " as sound: " + std::string(py::str(e.value())));
    }
    py::tuple items(result);
    if (items.size() != 2) refuse(PyExc_ValueError, "the sound loader returned no (samples, rate) pair");
    py::object data = items[0], rate = items[1];
    const py::int_ count(py::len(data));
    self.attr("dataPlay"_k) = data;
    self.attr("FsPlay"_k) = rate;
    self.attr("CHPlay"_k) = py::int_(1);
    self.attr("NPlay"_k) = count;
}

// ZuPlayX: the sound track as Zuffmpeg reads it; the path becomes the
// player's file only once its track is loaded, so the video a start shows
// always belongs to the sound it plays.
void loadTrack(const py::object& self, const py::str& path) {
    py::object result = self.attr("abc"_k).attr("getWavData"_k)(path);
    py::tuple items(result);
    if (items.size() != 4)
        refuse(PyExc_ValueError, "getWavData must return (rate, count, channels, samples), got " + shortRepr(result));
    positiveRate(items[0], "the sound track's rate");
    wholeCount(items[1], "the sound track's sample count", 0);
    self.attr("FsPlay"_k) = items[0];
    self.attr("NPlay"_k) = items[1];
    self.attr("CHPlay"_k) = items[2];
    self.attr("dataPlay"_k) = items[3];
    self.attr("mfile"_k) = path;
}

void readData(const py::object& self, const Kind& kind, const py::object& mfile) {
    const py::str path = pathText(mfile, "mfile");
    if (py::len(path) > 0) {
        if (kind.video)
            loadTrack(self, path);
        else
            loadSound(self, path);
    }
    // Nothing loaded yet: there is no signal to send (and no rate to divide by).
    if (!loaded(self)) return;
    deliver(self, "callBackAll"_k, [&self] {
        return py::make_tuple(py::float_(1.0) / py::object(self.attr("FsPlay"_k)), self.attr("dataPlay"_k));
    });
}

// Samples per block at the loaded rate, int(T/1000 * FsPlay); below 1 no
// block can be cut.
long long blockLength(long long T, const py::object& self) {
    const double n = (static_cast<double>(T) / 1000.0) * number(self.attr("FsPlay"_k), "FsPlay");
    if (!(n < 9.2e18)) return 9200000000000000000LL;  // no signal is that long
    return static_cast<long long>(n);
}

// The samples a run plays: NPlay, within what dataPlay holds.
long long signalLength(const py::object& self) {
    const long long n = integer(self.attr("NPlay"_k), "NPlay");
    const auto held = static_cast<long long>(py::len(self.attr("dataPlay"_k)));
    return n < held ? n : held;
}

// The start, once it has claimed the player (see common/block_commands.hpp):
// the sound (and the video) start without the lock, once a stop still
// stopping the player's last sound is done; the ticks once the player is
// taken over. A stop that came meanwhile stops the sound again.
void start(const py::object& self, const Kind& kind, std::uint64_t claim) {
    long long T = 0;
    py::object handle;
    try {
        requireLabel(self);
        T = period(self.attr("T"_k));
        if (signalLength(self) > 0) {
            if (blockLength(T, self) < 1)
                refuseValue("T", "must last at least one sample period of the loaded signal", self.attr("T"_k));
            if (!awaitReleases(self, claim)) return;
            if (kind.video) self.attr("abc"_k).attr("playVideoX"_k)(self.attr("mfile"_k), 480, 320, 1);
            handle = G("play"_k)(self.attr("CHPlay"_k), self.attr("FsPlay"_k), self.attr("dataPlay"_k), py::int_(0));
        }
    } catch (...) {
        Commanding(self).takeOver(claim);
        throw;
    }
    std::optional<LettingGo> undoing;
    {
        Commanding held(self);
        if (!held.takeOver(claim) || !handle) {
            claim = 0;
            if (handle) undoing.emplace(held);
        } else {
            self.attr("mPlay"_k) = handle;
            self.attr("dt"_k) = py::int_(1) / py::object(self.attr("FsPlay"_k));
            self.attr("sum"_k) = py::int_(0);
            self.attr("st"_k) = py::int_(1);
        }
    }
    if (claim == 0) {
        if (handle) handle.attr("stop"_k)();
        return;
    }
    try {
        scheduleTick(self, T);
    } catch (...) {
        // A stop that came meanwhile has stopped this sound already; a
        // second stop would end whatever the sound library plays now.
        {
            Commanding held(self);
            if (py::object(self.attr("mPlay"_k)).is(handle) && playing(self)) {
                self.attr("st"_k) = py::int_(0);
                self.attr("sum"_k) = py::int_(0);
                undoing.emplace(held);
            }
        }
        if (undoing) handle.attr("stop"_k)();
        throw;
    }
}

// Marks the player stopped, with the lock held; its pending tick, for
// cancelTimer once the lock is let go.
py::object markStopped(const py::object& self) {
    self.attr("st"_k) = py::int_(0);
    self.attr("sum"_k) = py::int_(0);
    py::object id = self.attr("timerId"_k);
    self.attr("timerId"_k) = py::none();
    return id;
}

// The end of a run at the end of the signal: the run of `handle`, not one
// that a stop and a start from another thread have put in its place.
void finish(const py::object& self, const py::object& handle) {
    py::object id;
    {
        Commanding held(self);
        if (!playing(self) || !py::object(self.attr("mPlay"_k)).is(handle)) return;
        id = markStopped(self);
    }
    cancelTimer(self, id);
}

enum class Command { Start, Stop, Toggle };

// Start, stop and toggle, from any thread: what the command does is
// decided under the lock, a start under way counting as playing. A second
// start is no command; a stop while nothing plays has nothing to stop (the
// sound library's stop would end whatever another player is playing), but
// ends a start under way.
void perform(const py::object& self, const Kind& kind, Command what) {
    std::uint64_t claim = 0;
    py::object handle, id;
    std::optional<LettingGo> stopping;
    {
        Commanding held(self);
        if (what == Command::Toggle) {
            if (held.starting() || playing(self))
                what = Command::Stop;
            else if (pyEquals(self.attr("st"_k), 0))
                what = Command::Start;
            else
                return;
        }
        if (what == Command::Start) {
            if (held.starting() || playing(self) || !loaded(self)) return;
            claim = held.claim();
            if (claim == 0) return;
        } else {
            held.withdraw();
            if (!playing(self)) return;
            handle = self.attr("mPlay"_k);
            id = markStopped(self);
            stopping.emplace(held);
        }
    }
    if (what == Command::Start) {
        start(self, kind, claim);
        return;
    }
    // The sound first: a start waits for it, not for the GUI thread.
    handle.attr("stop"_k)();
    stopping.reset();
    cancelTimer(self, id);
}

py::object chooseFile(const py::object& self, const Kind& kind) {
    if (playing(self)) return py::none();
    py::list types;
    if (kind.video) {
        types.append(py::make_tuple("MP4 files", "*.mp4"));
    } else {
        types.append(py::make_tuple("MP3 files", "*.mp3"));
        types.append(py::make_tuple("WAV files", "*.wav"));
    }
    types.append(py::make_tuple("all files", "*.*"));
    py::object answer = G("filedialog"_k).attr("askopenfilename"_k)("title"_a = "选择文件", "filetypes"_a = types);
    // Cancelled: Tk answers "" (or an empty tuple on some platforms).
    if (answer.is_none() || !truthy(answer)) return py::int_(1);
    const py::str path = pathText(answer, "the chosen file");
    deliver(self, "callBack2"_k, path);
    readData(self, kind, path);
    return py::none();
}

py::object setWork(const py::object& self, const Kind& kind, const py::object& v) {
    const double d = number(v, "v");
    if (d == 2) return chooseFile(self, kind);
    if (d == 0)
        perform(self, kind, Command::Start);
    else if (d == 1)
        perform(self, kind, Command::Stop);
    return py::none();
}

// The one place that resolves a command value: 3 and above toggle, values
// strictly between 2 and 3 are no command, all others go to setWork.
void command(const py::object& self, const Kind& kind, const py::object& v) {
    const double d = number(v, "v");
    if (d >= 3) {
        perform(self, kind, Command::Toggle);
    } else if (!(d > 2)) {
        setWork(self, kind, v);
    }
}

void tick(const py::object& self, const Kind& kind) {
    if (!playing(self)) {
        self.attr("timerId"_k) = py::none();
        return;
    }
    py::object handle = self.attr("mPlay"_k);
    long long T = 0;
    try {
        T = period(self.attr("T"_k));
    } catch (...) {
        finish(self, handle);
        throw;
    }
    // The next tick first: an error later in this one (a consumer's) does
    // not end the run.
    scheduleTick(self, T);
    const long long DN = blockLength(T, self);
    const long long total = signalLength(self);
    const long long k = integer(self.attr("sum"_k), "sum");
    // A signal loaded under the running ticks may be shorter or slower.
    if (DN < 1 || k * DN >= total) {
        finish(self, handle);
        return;
    }
    const long long N1 = k * DN, N2 = N1 + DN < total ? N1 + DN : total;
    const py::int_ count(k + 1);
    self.attr("sum"_k) = count;
    setLabel(self, py::str(kind.label + std::to_string(static_cast<long long>(static_cast<double>(k + 1) *
                                                                              (static_cast<double>(T) / 1000.0)))));
    py::object data = self.attr("dataPlay"_k)[py::slice(N1, N2, 1)];
    self.attr("data"_k) = data;
    py::object dt = self.attr("dt"_k);
    deliver(self, "callBack"_k, dt, data);
    Consumers stamped(self, "callBack1"_k);
    if (stamped.size() > 0) {
        py::object t = G("np"_k).attr("arange"_k)(py::len(data)) * dt;
        deliver(stamped, t, data);
    }
    // The last block ends the run, unless a consumer has already stopped or
    // restarted it.
    if (N2 >= total && playing(self) && py::object(self.attr("sum"_k)).equal(count)) finish(self, handle);
}

void construct(const Frame& f, const Kind& kind, const Ports& ports, const py::object& cb, const py::object& cf,
               const py::object* vPlayer, const py::object& fsize, const py::object& T, const py::object& mfile) {
    const py::object& self = f.self;
    const LabelLook look = labelLook(cb, cf, fsize);
    const long long t = period(T);
    const py::str path = pathText(mfile, "mfile");
    const Geometry g = f.store();
    // Made before the label, so that a player it cannot make leaves nothing
    // in the window.
    py::object abc;
    if (vPlayer) abc = G("Zuffmpeg"_k)(*vPlayer);
    self.attr("bg"_k) = cb;
    self.attr("fg"_k) = cf;
    self.attr("st"_k) = py::int_(0);
    self.attr("sum"_k) = py::int_(0);
    ports.open(self);
    makeLabel(self, f.win, look, kind.video ? "PlayX: 0" : "Play: 0", g);
    for (py::handle name : {"data"_k, "dt"_k, "FsPlay"_k, "NPlay"_k, "CHPlay"_k, "dataPlay"_k, "mPlay"_k})
        self.attr(name) = py::int_(0);
    if (vPlayer) self.attr("abc"_k) = abc;
    self.attr("T"_k) = py::int_(t);
    if (vPlayer) self.attr("mfile"_k) = py::str("");
    self.attr("timerId"_k) = py::none();
    try {
        readData(self, kind, path);
    } catch (...) {
        self.attr("ax"_k).attr("destroy"_k)();
        throw;
    }
}

// Everything both players share after their constructors.
void defineOperations(Class& c, const Kind& kind) {
    c.def("readData", {"self", "mfile"}, [kind](Self self, Arg<"mfile"> mfile) { readData(self, kind, mfile); });
    c.def("setWork", {"self", "v"}, [kind](Self self, Arg<"v"> v) { return setWork(self, kind, v); });
    c.def("setVSOnOff", {"self", "v"}, [kind](Self self, Arg<"v"> v) { command(self, kind, v); });
    c.def("setSelectfile", {"self", "v"}, [kind](Self self, Arg<"v">) { chooseFile(self, kind); });
    c.def("setValueSingle", {"self", "v"}, [kind](Self self, Arg<"v"> v) { command(self, kind, v); });
    c.def("setValueString", {"self", "v"}, [kind](Self self, Arg<"v"> v) { readData(self, kind, v); });
    c.def("getArrayTwoX", {"self"}, [](Self self) { return py::make_tuple(self.attr("dt"_k), self.attr("data"_k)); });
    // The players make no images: the port exists so that a designer's
    // wiring to it works, and keeps nothing.
    c.def("addCallBackImage", {"self", "fun"}, [](Self, Arg<"fun">) {});
    c.def("eTimer", {"self"}, [kind](Self self) { tick(self, kind); });
    c.port("addCallBack2DX", "callBack");
    c.port("addCallBack2D", "callBack1");
    c.port("addCallBack2DXAll", "callBackAll");
    c.port("addCallBackStrFile", "callBack2");
    addCommonResize(c, placeLabel);
}

}  // namespace

void defineZuPlay() {
    Class c("ZuPlay");
    c.def("__init__", frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"fsize", 11}, {"T", 200}, {"mfile", ""}}),
          [ports = c.ports()](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"fsize"> fsize, Arg<"T"> T, Arg<"mfile"> mfile) {
              construct(f, kSound, ports, cb, cf, nullptr, fsize, T, mfile);
          });
    defineOperations(c, kSound);
    c.finish();
}

void defineZuPlayX() {
    Class c("ZuPlayX");
    c.def(
        "__init__",
        frameParams(
            {{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"vPlayer", "ffmpeg511"}, {"fsize", 11}, {"T", 200}, {"mfile", ""}}),
        [ports = c.ports()](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"vPlayer"> vPlayer, Arg<"fsize"> fsize, Arg<"T"> T,
                            Arg<"mfile"> mfile) { construct(f, kVideo, ports, cb, cf, &vPlayer, fsize, T, mfile); });
    defineOperations(c, kVideo);
    c.finish();
}

}  // namespace zuvo::sound
