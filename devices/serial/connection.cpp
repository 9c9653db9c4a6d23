// listCOM and the block ZuArduino: its attributes, the connection (openCOM,
// closeCOM) and the commands it sends to the board. The tick its worker
// runs is in reader.cpp.
#include "block_commands.hpp"
#include "serial_block.hpp"
#include "worker.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace zuvo::serial {

using devices::Commanding;
using devices::LettingGo;

namespace {

// What the port is given for a command: v.encode("utf-8"). Checked before
// anything is changed or sent.
py::bytes commandBytes(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a command text", v);
    PyObject* encoded = PyUnicode_AsUTF8String(v.ptr());
    if (!encoded) {
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
        PyErr_Clear();
        refuseValue(name, "must be a text UTF-8 can encode", v);
    }
    return py::reinterpret_steal<py::bytes>(encoded);
}

void send(const py::object& self, const py::bytes& data) {
    py::object port = self.attr("mDevice"_k);
    port.attr("write"_k)(data);
    port.attr("flush"_k)();
}

// The acquisition commands: the command word, the reader mode it sets, the
// integer fields that follow it (channel count, sampling rate and, for
// three, the block length).
struct Acquisition {
    const char* word;
    int mode;
    int fields;
};

constexpr Acquisition kAcquisitions[] = {
    {"adc", 0, 2}, {"adcb", 2, 2}, {"adca", 0, 3}, {"adcab", 2, 3}, {"ada", 3, 3},
};

const char* const kFieldNames[] = {"channel count", "sampling rate", "block length"};

// The integer fields of an acquisition command, each read as int() reads
// it. A missing field is an IndexError and a field that is no integer a
// ValueError, as indexing and int() would raise them, but before the block
// has changed or sent anything.
std::vector<py::object> acquisitionFields(const Acquisition& a, const py::list& fields, const py::handle& v) {
    if (static_cast<int>(py::len(fields)) < a.fields + 1) {
        std::string need = a.fields == 2 ? "a channel count and a sampling rate"
                                         : "a channel count, a sampling rate and a block length";
        refuse(PyExc_IndexError,
               "v must give " + need + " after \"" + a.word + "\", separated by commas, got " + shortRepr(v));
    }
    std::vector<py::object> out;
    for (int i = 0; i < a.fields; ++i) {
        py::object field = fields[i + 1];
        PyObject* n = PyNumber_Long(field.ptr());
        if (!n) {
            if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
            PyErr_Clear();
            refuse(PyExc_ValueError, std::string("v must give the ") + kFieldNames[i] + " as an integer, got " +
                                         shortRepr(field) + " in " + shortRepr(v));
        }
        out.push_back(py::reinterpret_steal<py::object>(n));
    }
    // A binary stream is cut into frames of two bytes per channel.
    if (a.mode == 2 && out[0] < py::int_(1))
        refuse(PyExc_ValueError, "v must give a channel count of at least 1 for a binary stream, got " + shortRepr(v));
    return out;
}

void adcmd(const py::object& self, const py::handle& v) {
    py::bytes data = commandBytes(v, "v");
    // The text itself, split as str.split splits it, whatever a subclass of
    // str makes of its methods.
    PyObject* parts = PyUnicode_Split(v.ptr(), py::str(",").ptr(), -1);
    if (!parts) throw py::error_already_set();
    auto fields = py::reinterpret_steal<py::list>(parts);
    const Acquisition* command = nullptr;
    for (const Acquisition& a : kAcquisitions)
        if (PyUnicode_CompareWithASCIIString(py::object(fields[0]).ptr(), a.word) == 0) command = &a;
    std::vector<py::object> values;
    if (command) values = acquisitionFields(*command, fields, v);

    {
        Hold reader(readerOf(self));
        self.attr("mOrder"_k) = command ? command->mode : 0;
        self.attr("k0"_k) = 0;
        if (command) {
            const bool block = command->mode == 3;
            if (block) self.attr("kk"_k) = 0;
            self.attr("CH"_k) = values[0];
            self.attr("Fs"_k) = values[1];
            if (command->fields == 3) {
                py::object length = values[2];
                if (block && length > py::object(self.attr("mLen"_k))) length = self.attr("mLen"_k);
                self.attr("CHLen"_k) = length;
            }
            if (block) {
                static const char* const names[] = {"mCH1", "mCH2", "mCH3", "mCH4", "mCH5", "mCH6", "mCH7", "mCH8"};
                for (const char* name : names)
                    self.attr(key(name)) = G("np"_k).attr("zeros_like"_k)(self.attr(key(name)));
                reader->handedOut = false;
            }
        }
    }
    send(self, data);
}

py::object writeRead(const py::object& self, const py::handle& v) {
    py::bytes data = commandBytes(v, "v");
    if (PyUnicode_GET_LENGTH(v.ptr()) == 0) refuseIndex("v", "must be a command text, not empty", v);
    py::object msec = self.attr("msec"_k);
    requirePeriod(msec, "msec");
    if (!std::isfinite(toFloat(msec))) refuseValue("msec", "must be finite to wait for a reply", msec);
    {
        Hold reader(readerOf(self));
        clearInput(self, *reader);
        self.attr("mOrder"_k) = PyUnicode_READ_CHAR(v.ptr(), 0) == 'h' ? 4 : 1;
        // A reply the board does not give within the wait reads "", never
        // the answer to an earlier question.
        self.attr("BackStr"_k) = py::str("");
    }
    self.attr("mDevice"_k).attr("write"_k)(data);
    G("time"_k).attr("sleep"_k)((msec + py::int_(5)) / py::int_(1000));
    {
        Hold reader(readerOf(self));
        clearInput(self, *reader);
    }
    return self.attr("BackStr"_k);
}

// Closes a port this block opened but could not take into use; its own
// error would hide the one that ended the open.
void closeQuietly(const py::object& port) {
    try {
        port.attr("close"_k)();
    } catch (py::error_already_set&) {
    }
}

// Opening and closing may come from several threads at once (see
// common/block_commands.hpp): an open claims the block, waits for a close
// still closing the block's port, opens the port and makes the worker
// without the lock, and takes the block over only if no close came
// meanwhile; otherwise it closes its port again before another open can
// open one.
py::object openCOM(const py::object& self, const py::handle& mCOM, const py::handle& mBaud) {
    std::uint64_t claim = 0;
    {
        Commanding held(self);
        // Connected, or being connected by another thread's open.
        if (pyEquals(self.attr("mST"_k), 1) || held.starting()) return py::str("Connected");
        claim = held.claim();
        if (claim == 0) return py::str("Connected");
    }
    py::object port, worker;
    try {
        if (!PyUnicode_Check(mCOM.ptr())) refuseType("mCOM", "must be the name of a serial port", mCOM);
        py::object msec = self.attr("msec"_k);
        requirePeriod(msec, "msec");
        if (!devices::awaitReleases(self, claim)) return py::str("Colsed");
        py::object serial = G("serial"_k);
        try {
            port = serial.attr("Serial"_k)(mCOM, mBaud, py::arg("timeout") = 1);
        } catch (py::error_already_set& e) {
            if (!e.matches(serial.attr("SerialException"_k))) throw;
        }
        if (port) {
            try {
                port.attr("flushInput"_k)();
                port.attr("flushOutput"_k)();
                worker = G("timeIntervalThread"_k)(msec, self.attr("timeIntervalEvent"_k));
            } catch (...) {
                closeQuietly(port);
                throw;
            }
        }
    } catch (...) {
        Commanding(self).takeOver(claim);
        throw;
    }
    std::optional<LettingGo> undoing;
    {
        Commanding held(self);
        if (held.takeOver(claim) && port) {
            try {
                self.attr("mDevice"_k) = port;
                {
                    Hold reader(readerOf(self));
                    reader->pending.clear();
                }
                self.attr("Rec"_k) = worker;
                worker.attr("start"_k)();
            } catch (...) {
                closeQuietly(port);
                throw;
            }
            self.attr("mST"_k) = 1;
            return py::str("Conn...");
        }
        if (port) undoing.emplace(held);
    }
    if (!port) return py::str("Error");
    // A close came while the port was being opened: it closed the
    // connection this open was making.
    port.attr("close"_k)();
    return py::str("Colsed");
}

py::object closeCOM(const py::object& self) {
    py::object port;
    std::optional<LettingGo> closing;
    {
        Commanding held(self);
        const bool opening = held.withdraw();
        if (pyEquals(self.attr("mST"_k), 0)) return py::str(opening ? "Colsed" : "NoCon...");
        self.attr("mST"_k) = 0;
        // Woken from its sleep at once, not after a whole period.
        requestStop(self.attr("Rec"_k));
        port = self.attr("mDevice"_k);
        closing.emplace(held);
    }
    // Waits for a tick that is reading the port, without the command lock
    // (the tick runs on the worker); a tick that comes later finds mST 0 and
    // leaves the closed port alone. An open that comes meanwhile opens its
    // port once this one is closed.
    Hold reader(readerOf(self));
    port.attr("close"_k)();
    reader->pending.clear();
    return py::str("Colsed");
}

}  // namespace

void defineListCOM() {
    def("listCOM", {}, []() {
        py::object ports = G("serial"_k).attr("tools"_k).attr("list_ports"_k).attr("comports"_k)();
        py::list entries;
        for (py::handle p : ports) {
            py::object port = py::reinterpret_borrow<py::object>(p);
            entries.append(py::object(port[py::int_(0)]) + py::str("-") + py::object(port[py::int_(1)]));
        }
        return py::make_tuple(py::str(",").attr("join"_k)(entries), py::str("\r\n").attr("join"_k)(entries));
    });
}

void defineZuArduino() {
    Class c("ZuArduino");
    auto ports = c.ports();
    c.def("__init__", {"self", "msec", "mLen"}, [ports](Self self, Arg<"msec"> msec, Arg<"mLen"> mLen) {
        requirePeriod(msec, "msec");
        py::int_ length = wholeCount(mLen, "mLen", 1);
        // The buffers first: a length numpy cannot hold fails before the
        // block has any attribute.
        py::object np = G("np"_k);
        std::vector<py::object> buffers;
        for (int k = 0; k < 8; ++k) buffers.push_back(np.attr("zeros"_k)(length, np.attr("int_"_k)));
        self.attr("mDevice"_k) = 0;
        ports.open(self);
        self.attr("msec"_k) = msec;
        self.attr("mST"_k) = 0;
        self.attr("mOrder"_k) = 0;
        self.attr("CH"_k) = 0;
        self.attr("Fs"_k) = 0;
        self.attr("CHLen"_k) = 1;
        self.attr("mLen"_k) = length;
        self.attr("kk"_k) = 0;
        self.attr("k0"_k) = 0;
        self.attr("BackStr"_k) = py::str("");
        const char* const names[] = {"mCH1", "mCH2", "mCH3", "mCH4", "mCH5", "mCH6", "mCH7", "mCH8"};
        for (int k = 0; k < 8; ++k) self.attr(key(names[k])) = buffers[k];
        self.attr("_reader"_k) = newReader();
    });
    c.def("openCOM", {"self", "mCOM", "mBaud"},
          [](Self self, Arg<"mCOM"> mCOM, Arg<"mBaud"> mBaud) { return openCOM(self, mCOM, mBaud); });
    c.def("closeCOM", {"self"}, [](Self self) { return closeCOM(self); });
    c.def("writeRead", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (pyEquals(self.attr("mST"_k), 0)) return py::object(py::none());
        return writeRead(self, v);
    });
    c.def("ADCMD", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (pyEquals(self.attr("mST"_k), 0)) return py::object(py::int_(-1));
        adcmd(self, v);
        return py::object(py::none());
    });
    c.def("ADStop", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (pyEquals(self.attr("mST"_k), 0)) return py::object(py::int_(-1));
        py::bytes stop = commandBytes(v, "v");
        send(self, py::bytes("  \n"));
        send(self, stop);
        Hold reader(readerOf(self));
        clearInput(self, *reader);
        return py::object(py::none());
    });
    c.port("addCallBack", "callBack");
    c.def("timeIntervalEvent", {"self"}, [](Self self) { tick(self); });
    c.def("clearBuffer", {"self"}, [](Self self) {
        Hold reader(readerOf(self));
        clearInput(self, *reader);
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self, Arg<"rx">, Arg<"ry">) {});
    c.finish();
}

}  // namespace zuvo::serial
