// The timer block: counts elapsed seconds in steps of its period on a
// periodic worker and sends the count to its consumers at every tick.
#include "blocks.hpp"
#include "worker.hpp"

namespace zuvo::dsp {

void defineZUVOTimer() {
    Class c("ZUVOTimer");
    auto ports = c.ports();
    c.def("__init__", {"self", "msec"}, [ports](Self self, Arg<"msec"> msec) {
        self.attr("msec"_k) = blocks::keptAsGiven(msec, "msec");
        self.attr("st"_k) = 0;
        self.attr("TT"_k) = 0;
        ports.open(self);
    });
    // 0 starts, anything else stops.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        blocks::requireSelector(v, "v", 0, 0, "0");
        if (pyEquals(v, 0)) {
            if (pyEquals(self.attr("st"_k), 1)) return;
            py::object oldTT = self.attr("TT"_k);
            // Reset only once the new worker has replaced the old one: until
            // then a stopped worker's last tick may still add to the sum.
            try {
                startWorker(self, [&self] { self.attr("TT"_k) = 0; });
            } catch (...) {
                self.attr("TT"_k) = oldTT;
                throw;
            }
        } else if (!pyEquals(self.attr("st"_k), 0)) {
            stopWorker(self);
        }
    });
    c.def("timeIntervalEvent", {"self"}, [](Self self) {
        runTick(self, [&self] {
            // The constructor keeps any period; one that is no number is
            // refused at the tick that divides it.
            py::object msec = self.attr("msec"_k);
            if (!PyNumber_Check(msec.ptr())) refuseType("msec", "must be a number of milliseconds", msec);
            self.attr("TT"_k) = py::object(self.attr("TT"_k)) + blocks::div(msec, py::int_(1000));
            deliverAttr(self, "callBack"_k, "TT"_k);
        });
    });
    c.port("addCallBackSingle", "callBack");
    c.finish();
}

}  // namespace zuvo::dsp
