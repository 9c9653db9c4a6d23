// The recording thread reads the input stream chunk by chunk and hands each
// chunk over; the recorder's Tk timer counts the time on its label every
// 100 ms, stops at the time limit and delivers the newest chunk on the GUI
// thread.
//
// Hand-over between the two threads: the recording thread stores `data` and
// then `Ready`; a tick clears `Ready` and then reads `data`. Each pair of
// steps runs without Python code in between, so the interpreter lock makes
// each pair one step for the other thread: a chunk is delivered at most once,
// and only the newest one.
#include <cmath>
#include <string>

#include "arguments.hpp"
#include "block_commands.hpp"
#include "recorder.hpp"
#include "shared.hpp"
#include "status_label.hpp"
#include "waker.hpp"
#include "worker.hpp"

namespace zuvo::audio {

namespace {

using namespace pybind11::literals;
using namespace devices;

constexpr long long kTickMs = 100;

// The audio library takes rates and buffer lengths as C ints.
py::int_ cInt(const py::handle& v, const char* name) {
    py::int_ n = wholeCount(v, name, 1);
    if (n.cast<long long>() > 2147483647) refuseValue(name, "must be at most 2147483647", v);
    return n;
}

// A recording length in seconds.
void requireSeconds(const py::handle& v, const char* name) {
    const double s = number(v, name);
    if (!(s >= 0) || !std::isfinite(s)) refuseValue(name, "must be a number of seconds, 0 or more", v);
}

bool recording(const py::object& self) { return pyEquals(self.attr("st"_k), 1); }

// What ends a stream, its own errors set aside: it ends a recording that
// has already failed, or one whose result is already in.
void release(const py::object& stream, const py::object& p) {
    if (stream) {
        try {
            stream.attr("stop_stream"_k)();
            stream.attr("close"_k)();
        } catch (py::error_already_set&) {
        }
    }
    try {
        p.attr("terminate"_k)();
    } catch (py::error_already_set&) {
    }
}

py::object runRecording(const py::object& self) {
    py::object p = self.attr("p"_k);
    // The stream opens once the recorder's previous thread has closed its
    // own; stopped before that, none is opened.
    if (!awaitPredecessor(self, [](const py::object& t) { return pyEquals(t.attr("st"_k), 1); })) {
        release(py::object(), p);
        return py::int_(1);
    }
    py::object stream;
    auto failed = [&](py::object error) {
        self.attr("error"_k) = std::move(error);
        release(stream, p);
        self.attr("st"_k) = py::int_(1);
    };
    try {
        stream = p.attr("open"_k)("format"_a = self.attr("sample_format"_k), "channels"_a = self.attr("channels"_k),
                                  "rate"_a = self.attr("fs"_k), "frames_per_buffer"_a = self.attr("chunk"_k),
                                  "input"_a = true);
        // int(fs / chunk * time_in_seconds)
        const double want = number(self.attr("fs"_k), "fs") / number(self.attr("chunk"_k), "chunk") *
                            number(self.attr("time_in_seconds"_k), "time_in_seconds");
        const long long chunks = want >= 9.2e18 ? 9200000000000000000LL : static_cast<long long>(want);
        py::object frombuffer = G("np"_k).attr("frombuffer"_k);
        for (long long i = 0; i < chunks; ++i) {
            // The read waits with the interpreter lock released. A short
            // overrun of the device's buffer loses samples, not the recording.
            py::object bytes = stream.attr("read"_k)(self.attr("chunk"_k), "exception_on_overflow"_a = false);
            self.attr("samples_in"_k) = frombuffer(bytes, self.attr("np_type"_k));
            self.attr("fun"_k)();
            self.attr("ready"_k) = py::int_(1);
            if (pyEquals(self.attr("st"_k), 1)) {
                release(stream, p);
                return py::int_(1);
            }
        }
        release(stream, p);
        self.attr("st"_k) = py::int_(1);
        return py::none();
    } catch (py::error_already_set& e) {
        failed(e.value());
        throw;
    } catch (const std::exception& e) {
        failed(py::str(e.what()));
        throw;
    }
}

// --- the recorder ------------------------------------------------------------

// The start, once it has claimed the recorder (see common/block_commands.hpp):
// the recording thread is made without the lock, since making it starts
// the audio library, and the Tk calls come after the recorder is taken over.
void startRecording(const py::object& self, std::uint64_t claim) {
    py::object rec;
    try {
        requireLabel(self);
        // Made first: a rate or length the thread refuses, or an audio
        // library that cannot start, leaves the recorder as it was.
        rec = G("recordThread"_k)(self.attr("Fs"_k), self.attr("N"_k), self.attr("T"_k), self.attr("eRecDataReady"_k));
    } catch (...) {
        Commanding(self).takeOver(claim);
        throw;
    }
    {
        Commanding held(self);
        if (held.takeOver(claim)) {
            // A new recording starts clean: its count from 0, no chunk of
            // the last one.
            self.attr("sum"_k) = py::int_(0);
            self.attr("Ready"_k) = py::int_(0);
            self.attr("data"_k) = py::int_(0);
            follow(rec, self);
            self.attr("Rec"_k) = rec;
            self.attr("st"_k) = py::int_(1);
            claim = 0;
        }
    }
    if (claim != 0) {
        // A stop came while the thread was being made.
        release(py::object(), rec.attr("p"_k));
        return;
    }
    try {
        try {
            setLabel(self, py::str("Rec: 0"));
        } catch (py::error_already_set& e) {
            // A label call of this thread that the window's destroy answers
            // finds the label's command gone: Tk's "invalid command name".
            if (e.matches(G("tk"_k).attr("TclError"_k))) requireLabel(self);
            throw;
        }
        scheduleTick(self, kTickMs);
        rec.attr("start"_k)();
    } catch (...) {
        cancelTick(self);
        {
            Commanding held(self);
            if (py::object(self.attr("Rec"_k)).is(rec)) self.attr("st"_k) = py::int_(0);
        }
        release(py::object(), rec.attr("p"_k));
        throw;
    }
}

// A stop while not recording has nothing to stop, but ends a start under
// way. The tick already scheduled stays: it is the recording's final one.
void stopRecording(const py::object& self, Commanding& held) {
    held.withdraw();
    if (!recording(self)) return;
    self.attr("st"_k) = py::int_(0);
    self.attr("sum"_k) = py::int_(0);
    requestStop(self.attr("Rec"_k));
}

// setValueSingle, from any thread: 0 starts (one recording at a time: a
// second start is no command), 1 stops, above 1 toggles; a start under way
// counts as recording.
void command(const py::object& self, double d) {
    std::uint64_t claim = 0;
    {
        Commanding held(self);
        const bool started = held.starting() || recording(self);
        if (d > 1) d = started ? 1 : 0;
        if (d == 1) stopRecording(self, held);
        if (d != 0 || started) return;
        claim = held.claim();
        if (claim == 0) return;
    }
    startRecording(self, claim);
}

// Every tick counts and delivers the pending chunk; only a tick that finds
// the recorder recording schedules the next, so after a stop (by command or
// at the time limit) one final tick still runs, and the last chunk handed
// over before it is not lost.
void tick(const py::object& self) {
    self.attr("timerId"_k) = py::none();
    bool running = false;
    py::object rec;
    {
        Commanding held(self);
        running = recording(self);
        rec = self.attr("Rec"_k);
        // A recording thread that failed has ended with its stream: the
        // recorder stops with it, and its label stops counting.
        if (running && !py::getattr(rec, "error"_k, py::none()).is_none()) {
            self.attr("st"_k) = py::int_(0);
            self.attr("sum"_k) = py::int_(0);
            return;
        }
    }
    // The next tick first: an error later in this one (a consumer's) does not
    // end the chain.
    if (running) scheduleTick(self, kTickMs);
    py::object sum = py::object(self.attr("sum"_k)) + py::int_(kTickMs);
    self.attr("sum"_k) = sum;
    setLabel(self, py::str("Rec: " + std::string(py::str(sum / py::int_(1000)))));
    if (sum > py::object(self.attr("TT"_k))) {
        // The time limit ends this tick's recording, not one that another
        // thread's stop and start have put in its place meanwhile.
        Commanding held(self);
        if (py::object(self.attr("Rec"_k)).is(rec)) {
            self.attr("st"_k) = py::int_(0);
            self.attr("sum"_k) = py::int_(0);
            requestStop(rec);
        }
    }
    if (pyEquals(self.attr("Ready"_k), 0)) return;
    self.attr("Ready"_k) = py::int_(0);
    py::object data = self.attr("data"_k);
    py::object dt = self.attr("dt"_k);
    deliver(self, "callBack"_k, dt, data);
    Consumers stamped(self, "callBack1"_k);
    if (stamped.size() > 0) {
        py::object t = G("np"_k).attr("arange"_k)(py::len(data)) * dt;
        deliver(stamped, t, data);
    }
}

// Runs on the recording thread. A chunk of a thread that is no longer the
// recorder's current one (stopped, then replaced by a new start) belongs to
// no recording of the recorder and is dropped; the chunk that was being read
// when the current thread was told to stop is its last, and is kept.
void takeChunk(const py::object& self) {
    py::object rec = py::getattr(self, "Rec"_k, py::none());
    if (rec.is_none() || !G("threading"_k).attr("current_thread"_k)().is(rec)) return;
    py::object data = py::object(rec.attr("samples_in"_k)) / py::int_(32768);
    self.attr("data"_k) = data;
    self.attr("Ready"_k) = py::int_(1);
}

}  // namespace

void defineRecordThread() {
    py::object base = G("threading"_k).attr("Thread"_k);
    Class c("recordThread", py::make_tuple(base));
    c.def("__init__", {"self", "Fs", "N", "Sec", "fun"},
          [base](Self self, Arg<"Fs"> Fs, Arg<"N"> N, Arg<"Sec"> Sec, Arg<"fun"> fun) {
              const py::int_ fs = cInt(Fs, "Fs"), chunk = cInt(N, "N");
              requireSeconds(Sec, "Sec");
              if (!PyCallable_Check(fun.ptr())) refuseType("fun", "must be a function", fun);
              py::object pyaudio = G("pyaudio"_k);
              // Not a daemon, even when a daemon thread makes it: the process
              // waits for a recording to end.
              base.attr("__init__"_k)(self, "daemon"_a = false);
              self.attr("st"_k) = py::int_(0);
              self.attr("ready"_k) = py::int_(0);
              self.attr("fs"_k) = fs;
              self.attr("chunk"_k) = chunk;
              self.attr("sample_format"_k) = pyaudio.attr("paInt16"_k);
              self.attr("channels"_k) = py::int_(1);
              self.attr("time_in_seconds"_k) = Sec;
              self.attr("np_type"_k) = G("np"_k).attr("int16"_k);
              self.attr("samples_in"_k) = py::int_(0);
              self.attr("fun"_k) = fun;
              // The exception that ended the recording, None while there is none.
              self.attr("error"_k) = py::none();
              self.attr("p"_k) = pyaudio.attr("PyAudio"_k)();
              // A stop wakes a thread that waits for the recorder's previous
              // one at once.
              attachWaker(self);
          });
    c.def("run", {"self"}, [](Self self) { return runRecording(self); });
    c.finish();
}

void defineZuRecorder() {
    Class c("ZuRecorder");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"Fs", 44100}, {"N", 8192}, {"T", 200}, {"fsize", 11}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"Fs"> Fs, Arg<"N"> N, Arg<"T"> T, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const LabelLook look = labelLook(cb, cf, fsize);
              const py::int_ fs = cInt(Fs, "Fs"), n = cInt(N, "N");
              requireSeconds(T, "T");
              const Geometry g = f.store();
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("Fs"_k) = fs;
              self.attr("N"_k) = n;
              self.attr("T"_k) = T;
              self.attr("st"_k) = py::int_(0);
              self.attr("sum"_k) = py::int_(0);
              ports.open(self);
              makeLabel(self, f.win, look, "Rec: 0", g);
              self.attr("data"_k) = py::int_(0);
              self.attr("dt"_k) = py::float_(1.0) / fs;
              self.attr("Ready"_k) = py::int_(0);
              self.attr("TT"_k) = T * py::int_(1000);
              self.attr("timerId"_k) = py::none();
          });
    // 0 starts, 1 stops, above 1 toggles; other values are no command.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) { command(self, number(v, "v")); });
    c.def("setVSOnOff", {"self", "v"}, [](Self self, Arg<"v">) { self.attr("setValueSingle"_k)(100); });
    c.port("addCallBack2DX", "callBack");
    c.port("addCallBack2D", "callBack1");
    // The recorder makes no images: the port exists so that a designer's
    // wiring to it works, and keeps nothing.
    c.def("addCallBackImage", {"self", "fun"}, [](Self, Arg<"fun">) {});
    c.def("getArrayTwoX", {"self"}, [](Self self) { return py::make_tuple(self.attr("dt"_k), self.attr("data"_k)); });
    addCommonResize(c, placeLabel);
    c.def("eTimer", {"self"}, [](Self self) { tick(self); });
    c.def("eRecDataReady", {"self"}, [](Self self) { takeChunk(self); });
    c.finish();
}

}  // namespace zuvo::audio
