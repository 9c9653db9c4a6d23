// Elapsed-time display that is also a tick source: every call of its input
// port starts or stops it, and each tick reports the elapsed milliseconds.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Only one chain of ticks may ever be pending: the pending tick's id is kept
// so a stop (or a restart within one period) cancels it instead of letting
// it count once more.
void cancelPending(const py::object& self) {
    py::object id = self.attr("timerId"_k);
    if (!id.is_none()) self.attr("ax"_k).attr("after_cancel"_k)(id);
    self.attr("timerId"_k) = py::none();
}

void schedule(const py::object& self) {
    cancelPending(self);
    // The period as a text: Tk refuses one that is no whole number, where its
    // own conversion of a list could recurse without end.
    self.attr("timerId"_k) = self.attr("ax"_k).attr("after"_k)(tkPeriod(self.attr("N"_k), "N"), self.attr("eTimer"_k));
}

}  // namespace

void defineZuTimer() {
    Class c("ZuTimer");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"dt", 125}, {"fsize", 11}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"dt"> dt, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const py::int_ fs(fontSize(fsize, "fsize"));
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              requireTkColours(f.win, {{tkBg, "cb"}, {tkFg, "cf"}});
              Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("N"_k) = dt;
              self.attr("st"_k) = py::int_(0);
              self.attr("sum"_k) = py::int_(0);
              ports.open(self);
              self.attr("timerId"_k) = py::none();
              mount(self,
                    G("tk"_k).attr("Label"_k)(f.win, "bg"_a = tkBg, "fg"_a = tkFg, "text"_a = "0",
                                              "justify"_a = G("CENTER"_k)),
                    fs, g);
          });
    // A toggle whatever the value, so one button constant starts and stops it.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v">) {
        py::object st = self.attr("st"_k);
        if (pyEquals(st, 0)) {
            // Scheduled first: a period Tk rejects leaves the timer stopped.
            schedule(self);
            self.attr("st"_k) = py::int_(1);
        } else if (pyEquals(st, 1)) {
            cancelPending(self);
            self.attr("st"_k) = py::int_(0);
            self.attr("sum"_k) = py::int_(0);
        }
    });
    addGetter(c, "getValueSingle", "sum"_k);
    c.def("eTimer", {"self"}, [](Self self) {
        if (pyEquals(self.attr("st"_k), 1))
            schedule(self);
        else
            self.attr("timerId"_k) = py::none();
        py::object sum = self.attr("sum"_k) + self.attr("N"_k);
        self.attr("sum"_k) = sum;
        self.attr("ax"_k).attr("configure"_k)("text"_a = py::str(sum / py::int_(1000)));
        deliverAttr(self, "callBack"_k, "sum"_k);
    });
    c.port("addCallBackSingle", "callBack");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Every}});
}

}  // namespace zuvo::tk
