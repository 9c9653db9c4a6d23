// The timer block: counts elapsed seconds in steps of its period on a
// periodic worker and sends the count to its consumers at every tick.
#include "blocks.hpp"
#include "worker.hpp"

namespace zuvo::dsp {


void defineZUVOTimer() {
    Class c("ZUVOTimer");
    c.def("__init__", {"self", "msec"}, [](Args& a) {
        const py::object& self = a[0];
        self.attr("msec"_k) = a[1];
        self.attr("st"_k) = 0;
        self.attr("TT"_k) = 0;
        self.attr("callBack"_k) = py::list();
    });
    // 0 starts, anything else stops.
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        const py::object& self = a[0];
        if (pyEquals(a[1], 0)) {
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
    c.def("timeIntervalEvent", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        runTick(self, [&self] {
            self.attr("TT"_k) = py::object(self.attr("TT"_k)) + blocks::div(self.attr("msec"_k), py::int_(1000));
            deliverEach(self.attr("callBack"_k), [&] { return py::make_tuple(self.attr("TT"_k)); });
        });
    });
    c.def("addCallBackSingle", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    c.finish();
}

}  // namespace zuvo::dsp
