// ZuQProcess: one external program at a time, its standard output handed on
// as bytes, its standard error printed. Everything after the start is driven
// by the process's Qt signals.
#include "controls.hpp"
#include "qt_side.hpp"
#include "shared.hpp"

namespace zuvo::qt {

namespace {

// A program name or its one argument: a text that can reach the program. A
// NUL would cut the argument short on its way to exec.
py::str commandText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a text", v);
    const Py_ssize_t nul = PyUnicode_FindChar(v.ptr(), 0, 0, PY_SSIZE_T_MAX, 1);
    if (nul == -2) throw py::error_already_set();
    if (nul >= 0) refuseValue(name, "must hold no NUL character", v);
    return py::reinterpret_borrow<py::str>(v);
}

// The runner lets go of its process. The call may come from within one of
// the process's own signals, which Qt goes on delivering after the slot
// returns: Qt, not the wrapper, deletes the object, once control is back in
// the event loop.
void release(const py::object& self) {
    py::object process = self.attr("p"_k);
    self.attr("p"_k) = py::none();
    if (process.is_none()) return;
    py::module_::import("PyQt5.sip").attr("transferto"_k)(process, py::none());
    process.attr("deleteLater"_k)();
}

// A slot that reaches the runner through a weak reference, as Qt's
// connections to bound methods do: the process never keeps its runner
// alive. `call` runs only while the runner is alive.
template <class F>
py::object weakSlot(const char* name, const py::object& self, std::vector<Param> params, F call) {
    py::object weak = py::module_::import("weakref").attr("ref"_k)(self);
    py::object slot = makeCallable(std::string("ZuQProcess.") + name, std::move(params), call(weak));
    setGuarded(slot);
    return slot;
}

}  // namespace

void defineZuQProcess() {
    Class c("ZuQProcess");
    auto ports = c.ports();
    c.def("__init__", {"self"}, [ports](Self self) {
        self.attr("p"_k) = py::none();
        ports.open(self);
    });
    c.def("start_process", {"self", "mRunFile", "mOrder"},
          [](Self self, Arg<"mRunFile"> mRunFile, Arg<"mOrder"> mOrder) {
              if (!self.attr("p"_k).is_none()) return;
              // Checked before anything shows: a refused start leaves the
              // runner idle, ready for the next one.
              py::str program = commandText(mRunFile, "mRunFile");
              py::str argument = commandText(mOrder, "mOrder");
              self.attr("message"_k)("Start process");
              py::object process = G("QProcess"_k)();
              self.attr("p"_k) = process;
              process.attr("readyReadStandardOutput"_k).attr("connect"_k)(self.attr("handle_stdout"_k));
              process.attr("readyReadStandardError"_k).attr("connect"_k)(self.attr("handle_stderr"_k));
              // `finished` carries the exit code and status, which the
              // runner does not use.
              process.attr("finished"_k).attr("connect"_k)(weakSlot("_finished", self, {"*args"}, [](py::object weak) {
                  return [weak](Arg<"args">) {
                      py::object runner = weak();
                      if (!runner.is_none()) runner.attr("process_finished"_k)();
                  };
              }));
              // A program that cannot be started never finishes: without
              // this the runner would wait for it for ever and ignore every
              // later start.
              py::object weakProcess = py::module_::import("weakref").attr("ref"_k)(process);
              process.attr("errorOccurred"_k)
                  .attr("connect"_k)(weakSlot("_failed", self, {"error"}, [weakProcess](py::object weak) {
                      return [weak, weakProcess](Arg<"error"> error) {
                          if (!error.equal(G("QProcess"_k).attr("FailedToStart"_k))) return;
                          py::object runner = weak();
                          if (runner.is_none()) return;
                          py::object current = runner.attr("p"_k);
                          if (!current.is(weakProcess())) return;
                          release(runner);
                      };
                  }));
              process.attr("start"_k)(program, py::make_tuple(argument));
          });
    c.port("addCallBackString", "callBack");
    c.def("message", {"self", "s"}, [](Self, Arg<"s"> s) { py::module_::import("builtins").attr("print"_k)(s); });
    c.def("handle_stdout", {"self"}, [](Self self) {
        py::object data = self.attr("p"_k).attr("readAllStandardOutput"_k)();
        deliver(self, "callBack"_k, data);
    });
    c.def("handle_stderr", {"self"}, [](Self self) {
        py::object data = self.attr("p"_k).attr("readAllStandardError"_k)();
        PyObject* bytes = PyObject_Bytes(data.ptr());
        if (!bytes) throw py::error_already_set();
        py::bytes raw = py::reinterpret_steal<py::bytes>(bytes);
        // Bytes that are not UTF-8 (or a character split between two reads)
        // show as U+FFFD: what a program writes must never stop the runner.
        char* text;
        py::ssize_t size;
        PyBytes_AsStringAndSize(raw.ptr(), &text, &size);
        PyObject* decoded = PyUnicode_DecodeUTF8(text, size, "replace");
        if (!decoded) throw py::error_already_set();
        self.attr("message"_k)(py::reinterpret_steal<py::str>(decoded));
    });
    c.def("process_finished", {"self"}, [](Self self) {
        self.attr("message"_k)("Process finished.");
        release(self);
    });
    py::object cls = c.finish();
    guardHandlers(cls, {"handle_stdout", "handle_stderr", "process_finished"});
}

}  // namespace zuvo::qt
