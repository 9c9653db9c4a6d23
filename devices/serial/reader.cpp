// The tick of ZuArduino: each run takes everything the port has at once,
// keeps an unfinished line or frame for the next tick, and turns the rest
// into samples, replies or a block by the reader mode:
//
//   0  text stream: sample lines into the channel rings, other lines into BackStr
//   1  one reply line per tick into BackStr
//   2  binary stream: frames of CH values into the channel rings
//   3  block acquisition: sample lines written at index kk
//   4  all pending text per tick into BackStr
//
// An array a consumer was handed never changes: the rings move once per
// tick, by the number of samples each channel got, into new arrays, and a
// block goes into copies of the buffers once the previous one was delivered.
#include <pybind11/numpy.h>

#include "serial_block.hpp"
#include "waker.hpp"
#include "wire.hpp"

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace zuvo::serial {

namespace {

using Clock = std::chrono::steady_clock;
using Int64s = py::array_t<std::int64_t>;
using wire::kChannels;

constexpr const char* kCapsule = "zuvo.zuvoSerial.reader";

// The ports are opened with a read time-out of one second: a line or frame
// the board leaves unfinished for that long is given up.
constexpr auto kReadTimeout = std::chrono::seconds(1);

// The most one tick takes from the port, so that a board sending faster
// than the block reads still lets each tick end and deliver.
constexpr std::size_t kMostPerTick = std::size_t{4} << 20;

py::handle channel(int k) {
    switch (k) {
        case 0:
            return "mCH1"_k;
        case 1:
            return "mCH2"_k;
        case 2:
            return "mCH3"_k;
        case 3:
            return "mCH4"_k;
        case 4:
            return "mCH5"_k;
        case 5:
            return "mCH6"_k;
        case 6:
            return "mCH7"_k;
        default:
            return "mCH8"_k;
    }
}

// A worker that has been told to stop still runs the tick after its last
// sleep. That tick belongs to a connection that is over (a new openCOM may
// already have made the next one) and does nothing.
bool onStoppedWorker() {
    py::object current = G("threading"_k).attr("current_thread"_k)();
    return py::isinstance(current, G("timeIntervalThread"_k)) && !pyEquals(current.attr("st"_k), 0);
}

// A terminal driver passes a stream on through a buffer of its own (4 KB
// on Linux) that it refills from the rest after each read, a moment later:
// right after a read that emptied a full buffer the port may report nothing
// although more has arrived. Such a read is followed by one more look
// after a moment, so a tick drains what the board has sent since the last
// one instead of leaving it to hold the board back for a whole period.
constexpr std::size_t kFullBuffer = 4000;
constexpr auto kRefill = std::chrono::microseconds(500);

// Appends what the port has to `into`; the number of bytes read.
std::size_t readPort(const py::object& port, std::string& into) {
    std::size_t got = 0, last = 0;
    bool lookedAgain = false;
    while (got < kMostPerTick) {
        const long long waiting = toInt(port.attr("in_waiting"_k));
        if (waiting <= 0) {
            if (last < kFullBuffer || lookedAgain) break;
            lookedAgain = true;
            withoutInterpreter([] { std::this_thread::sleep_for(kRefill); });
            continue;
        }
        lookedAgain = false;
        py::object data = port.attr("read"_k)(waiting);
        char* bytes = nullptr;
        Py_ssize_t n = 0;
        if (PyBytes_Check(data.ptr())) {
            bytes = PyBytes_AS_STRING(data.ptr());
            n = PyBytes_GET_SIZE(data.ptr());
        } else if (PyByteArray_Check(data.ptr())) {
            bytes = PyByteArray_AS_STRING(data.ptr());
            n = PyByteArray_GET_SIZE(data.ptr());
        } else {
            refuse(PyExc_TypeError, "mDevice.read must return bytes, got " + shortRepr(data));
        }
        if (n == 0) break;
        into.append(bytes, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        last = static_cast<std::size_t>(n);
    }
    return got;
}

// A reply as the reader stores it: bytes the board garbled (at a reset,
// say) become replacement characters instead of ending the worker.
py::str replyText(const char* bytes, std::size_t n) {
    PyObject* s = PyUnicode_DecodeUTF8(bytes, static_cast<Py_ssize_t>(n), "replace");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

// A line that begins with a digit and holds bytes beyond ASCII: decoded and
// converted by the interpreter itself, as the board's text is meant.
wire::Line readWide(const unsigned char* line, const unsigned char* end, wire::Samples& out) {
    PyObject* decoded = PyUnicode_DecodeUTF8(reinterpret_cast<const char*>(line), end - line, nullptr);
    if (!decoded) {
        if (!PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) throw py::error_already_set();
        PyErr_Clear();
        return wire::Line::Malformed;
    }
    auto text = py::reinterpret_steal<py::str>(decoded);
    py::list fields = text.attr("split"_k)(" ");
    out.count = static_cast<int>(std::min<std::size_t>(py::len(fields), kChannels));
    for (int k = 0; k < out.count; ++k) {
        PyObject* v = PyNumber_Long(py::object(fields[k]).ptr());
        if (!v) {
            if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
            PyErr_Clear();
            return wire::Line::Malformed;
        }
        int overflow = 0;
        out.v[k] = PyLong_AsLongLongAndOverflow(v, &overflow);
        Py_DECREF(v);
        if (overflow) return wire::Line::Malformed;
    }
    return wire::Line::Sample;
}

wire::Line classify(const unsigned char* line, const unsigned char* end, wire::Samples& out) {
    const wire::Line kind = wire::readLine(line, end, out);
    return kind == wire::Line::Wide ? readWide(line, end, out) : kind;
}

// What one tick has read, before it is stored.
struct Input {
    std::size_t consumed = 0;
    std::array<std::vector<std::int64_t>, kChannels> stream;  // modes 0 and 2
    std::vector<wire::Samples> block;                         // mode 3
    const char* reply = nullptr;                              // the newest reply
    std::size_t replyLength = 0;

    void setReply(const char* p, std::size_t n) {
        reply = p;
        replyLength = n;
    }
};

// Modes 0 and 3: every whole line of `bytes`. A line that begins with a
// digit but is not one of integers (two spaces, a stray character, a
// garbled byte, as a board sends at its reset) gives no samples: in the
// text stream it is a reply, in a block it is skipped.
void readLines(const char* bytes, std::size_t size, bool toBlock, Input& in) {
    const auto* base = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t pos = 0;
    while (pos < size) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(base + pos, '\n', size - pos));
        if (!lf) break;
        const unsigned char* line = base + pos;
        const unsigned char* end = lf + 1;
        wire::Samples s;
        const wire::Line kind = classify(line, end, s);
        if (kind == wire::Line::Sample) {
            if (toBlock) {
                in.block.push_back(s);
            } else {
                for (int k = 0; k < s.count; ++k) in.stream[k].push_back(s.v[k]);
            }
        } else if (!toBlock) {
            in.setReply(bytes + pos, static_cast<std::size_t>(end - line));
        }
        pos = static_cast<std::size_t>(end - base);
    }
    in.consumed = pos;
}

// Mode 2: every whole frame of `bytes`.
void readFrames(const char* bytes, std::size_t size, long long channels, Input& in) {
    // A frame longer than any input could be never completes: what arrives
    // is given up after the time-out.
    const std::size_t frame = channels > (1LL << 40) ? SIZE_MAX : static_cast<std::size_t>(2 * channels);
    const int used = static_cast<int>(std::min<long long>(channels, kChannels));
    const auto* base = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t pos = 0;
    while (size - pos >= frame) {
        for (int k = 0; k < used; ++k) in.stream[k].push_back(wire::frameValue(base + pos + 2 * k));
        pos += frame;
    }
    in.consumed = pos;
}

// `buffer` with `fresh` shifted in at its end, as a roll by one and a store
// at index mLen - 1 for each sample would leave it, but made in one step
// into a new array.
py::object shifted(const py::object& buffer, const std::vector<std::int64_t>& fresh, const py::object& mLen) {
    if (py::isinstance<Int64s>(buffer)) {
        auto old = py::reinterpret_borrow<Int64s>(buffer);
        if (old.ndim() == 1 && old.shape(0) > 0 && pyEquals(mLen, old.shape(0))) {
            const auto length = static_cast<std::size_t>(old.shape(0));
            Int64s out(static_cast<py::ssize_t>(length));
            std::int64_t* to = out.mutable_data();
            const std::size_t n = fresh.size();
            if (n >= length) {
                std::copy(fresh.end() - static_cast<std::ptrdiff_t>(length), fresh.end(), to);
            } else {
                auto from = old.unchecked<1>();
                for (std::size_t i = n; i < length; ++i) *to++ = from(static_cast<py::ssize_t>(i));
                std::copy(fresh.begin(), fresh.end(), to);
            }
            return std::move(out);
        }
    }
    // A buffer a script has replaced by something else is rolled exactly as
    // numpy rolls it, one sample at a time.
    py::object b = buffer;
    py::object last = mLen - py::int_(1);
    for (std::int64_t v : fresh) {
        b = G("np"_k).attr("roll"_k)(b, -1);
        b[last] = py::int_(v);
    }
    return b;
}

// One channel buffer written in place by the block acquisition.
class Column {
public:
    explicit Column(py::object buffer) : buffer_(std::move(buffer)) {
        if (!py::isinstance<Int64s>(buffer_)) return;
        auto a = py::reinterpret_borrow<Int64s>(buffer_);
        if (a.ndim() != 1 || !a.writeable()) return;
        data_ = a.mutable_data();
        size_ = a.shape(0);
        stride_ = a.strides(0);
    }

    void set(long long i, std::int64_t v) {
        if (data_ && i >= 0 && i < size_) {
            *reinterpret_cast<std::int64_t*>(reinterpret_cast<char*>(data_) + i * stride_) = v;
            return;
        }
        buffer_[py::int_(i)] = py::int_(v);
    }

private:
    py::object buffer_;
    std::int64_t* data_ = nullptr;
    py::ssize_t size_ = 0, stride_ = 0;
};

// The lines of a block at kk onwards. The block is complete when kk reaches
// CHLen, which may be the whole buffer; lines beyond a full buffer are
// dropped.
void writeBlock(const py::object& self, Reader& r, const std::vector<wire::Samples>& lines) {
    if (lines.empty()) return;
    const long long most = integer(self.attr("mLen"_k), "mLen");
    long long kk = integer(self.attr("kk"_k), "kk");
    if (kk >= most) return;
    // Arrays a consumer already holds are left as they were delivered.
    if (r.handedOut) {
        for (int k = 0; k < kChannels; ++k) self.attr(channel(k)) = self.attr(channel(k)).attr("copy"_k)();
        r.handedOut = false;
    }
    std::vector<Column> columns;
    for (int k = 0; k < kChannels; ++k) columns.emplace_back(self.attr(channel(k)));
    for (const wire::Samples& s : lines) {
        if (kk >= most) break;
        for (int k = 0; k < s.count; ++k) columns[k].set(kk, s.v[k]);
        ++kk;
    }
    self.attr("kk"_k) = kk;
}

bool greaterOrEqual(const py::handle& a, const py::handle& b) {
    const int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_GE);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

struct Outcome {
    bool found = false;  // the tick found input: the stream modes count their period
    bool deliver = false;
};

// Reads and stores one tick's input; with the reader held.
Outcome drain(const py::object& self, Reader& r) {
    const int mode = choiceOf(self.attr("mOrder"_k), 0, 4);
    const bool hadHead = !r.pending.empty();
    std::size_t got = 0;
    try {
        got = readPort(self.attr("mDevice"_k), r.pending);
    } catch (py::error_already_set&) {
        // A port closed under a worker that is being stopped ends nothing.
        if (onStoppedWorker() || pyEquals(self.attr("mST"_k), 0)) return {};
        throw;
    }
    const auto now = Clock::now();
    const char* bytes = r.pending.data();
    const std::size_t size = r.pending.size();

    Input in;
    switch (mode) {
        case 0:
        case 3:
            readLines(bytes, size, mode == 3, in);
            break;
        case 1:
            if (const void* lf = std::memchr(bytes, '\n', size)) {
                in.consumed = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
                in.setReply(bytes, in.consumed);
            }
            break;
        case 4:
            if (size) in.setReply(bytes, size);
            in.consumed = size;
            break;
        case 2: {
            py::object ch = self.attr("CH"_k);
            const long long channels = integer(ch, "CH");
            if (channels >= 1)
                readFrames(bytes, size, channels, in);
            else if (size)
                refuseValue("CH", "must be at least 1 to read binary frames", ch);
            break;
        }
        default:
            in.consumed = size;  // no mode reads it
    }
    // A line or frame the board has not finished within the read time-out
    // is given up as a timed-out read gives it up: samples are never made
    // of a part, a reply stays a reply.
    if (in.consumed == 0 && hadHead && size && now - r.headSince >= kReadTimeout) {
        const bool reply = mode == 1 || (mode == 0 && !wire::isDigit(static_cast<unsigned char>(bytes[0])));
        if (reply) in.setReply(bytes, size);
        in.consumed = size;
    }

    if (in.reply) self.attr("BackStr"_k) = replyText(in.reply, in.replyLength);
    const bool found = got > 0 || in.consumed > 0;
    r.pending.erase(0, in.consumed);
    if (!r.pending.empty() && (in.consumed > 0 || !hadHead)) r.headSince = now;
    if (mode != 0 && mode != 2 && mode != 3) return {};
    if (!found) return {};

    Outcome out{true, false};
    if (mode == 3) {
        writeBlock(self, r, in.block);
        if (greaterOrEqual(self.attr("kk"_k), self.attr("CHLen"_k))) {
            self.attr("kk"_k) = 0;
            out.deliver = true;
        }
    } else {
        py::object mLen = self.attr("mLen"_k);
        for (int k = 0; k < kChannels; ++k)
            if (!in.stream[k].empty()) self.attr(channel(k)) = shifted(self.attr(channel(k)), in.stream[k], mLen);
        out.deliver = true;
    }
    if (out.deliver) r.handedOut = true;
    return out;
}

}  // namespace

py::object newReader() {
    auto* reader = new std::shared_ptr<Reader>(std::make_shared<Reader>());
    return py::capsule(reader, kCapsule, [](PyObject* capsule) {
        delete static_cast<std::shared_ptr<Reader>*>(PyCapsule_GetPointer(capsule, kCapsule));
    });
}

std::shared_ptr<Reader> readerOf(const py::object& self) {
    py::object capsule = py::getattr(self, "_reader"_k, py::none());
    if (!PyCapsule_IsValid(capsule.ptr(), kCapsule))
        refuseType("_reader", "must be the reader state the constructor made", capsule);
    return *static_cast<std::shared_ptr<Reader>*>(PyCapsule_GetPointer(capsule.ptr(), kCapsule));
}

void clearInput(const py::object& self, Reader& reader) {
    self.attr("mDevice"_k).attr("flushInput"_k)();
    reader.pending.clear();
}

void tick(const py::object& self) {
    if (pyEquals(self.attr("mST"_k), 0) || onStoppedWorker()) return;
    Outcome out;
    {
        Hold reader(readerOf(self));
        // closeCOM may have closed the port while this tick waited.
        if (pyEquals(self.attr("mST"_k), 0)) return;
        out = drain(self, *reader);
    }
    if (out.deliver)
        deliver(self, "callBack"_k, [&] {
            return py::make_tuple(self.attr("mCH1"_k), self.attr("mCH2"_k), self.attr("mCH3"_k), self.attr("mCH4"_k),
                                  self.attr("mCH5"_k), self.attr("mCH6"_k), self.attr("mCH7"_k), self.attr("mCH8"_k));
        });
    if (out.found) self.attr("k0"_k) = py::object(self.attr("k0"_k)) + py::object(self.attr("msec"_k));
}

}  // namespace zuvo::serial
