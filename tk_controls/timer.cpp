// Elapsed-time display that is also a tick source: every call of its input
// port starts or stops it, and each tick reports the elapsed milliseconds.
#include "basic_b.hpp"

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
    self.attr("timerId"_k) = self.attr("ax"_k).attr("after"_k)(self.attr("N"_k), self.attr("eTimer"_k));
}

}  // namespace

void defineZuTimer() {
    Class c("ZuTimer");
    c.def("__init__", frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"dt", 125}, {"fsize", 11}}), [](Args& a) {
        auto self = a[0];
        py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1];
        Geometry g = storeGeometry(self, a);
        self.attr("bg"_k) = cb;
        self.attr("fg"_k) = cf;
        self.attr("N"_k) = a[kOwn + 2];
        self.attr("st"_k) = py::int_(0);
        self.attr("sum"_k) = py::int_(0);
        self.attr("callBack"_k) = py::list();
        self.attr("timerId"_k) = py::none();
        py::object ax = G("tk"_k).attr("Label"_k)(win, "bg"_a = cb, "fg"_a = cf, "text"_a = "0", "justify"_a = G("CENTER"_k));
        self.attr("ax"_k) = ax;
        ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", a[kOwn + 3]));
        place(ax, g);
    });
    // A toggle whatever the value, so one button constant starts and stops it.
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        auto self = a[0];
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
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("sum"_k); });
    c.def("eTimer", {"self"}, [](Args& a) {
        auto self = a[0];
        if (pyEquals(self.attr("st"_k), 1))
            schedule(self);
        else
            self.attr("timerId"_k) = py::none();
        py::object sum = self.attr("sum"_k) + self.attr("N"_k);
        self.attr("sum"_k) = sum;
        self.attr("ax"_k).attr("configure"_k)("text"_a = py::str(sum / py::int_(1000)));
        deliverAttr(self, "callBack", "sum");
    });
    addCallBackPorts(c, true, false);
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
