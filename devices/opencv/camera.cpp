// The camera frame source: the block ZuCameraCV and its capture worker
// cameraThread, which reads one frame per period, converts it and hands it
// to the block's Image consumers on the worker's own thread.
#include "capture.hpp"
#include "platform.hpp"

#include <chrono>
#include <climits>
#include <string>

namespace zuvo::opencv {

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// What OpenCV's capture constructor is given for the camera number `mid`:
// the platform's equivalent of a DirectShow number, or `mid` itself (a
// number of another back end, a device path or a stream address).
py::object captureSource(const py::object& mid) {
    if (PyBool_Check(mid.ptr()) || !PyIndex_Check(mid.ptr())) return mid;
    int overflow = 0;
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(mid.ptr()));
    if (!index) throw py::error_already_set();
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow || (number == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return mid;
    }
    const long long mapped = platform::cameraNumber(platform::host(G("sys"_k)).name, number);
    return mapped == number ? mid : py::object(py::int_(mapped));
}

[[noreturn]] void noPicture(const py::object& mid, const py::object& source) {
    std::string text = "camera " + reprText(mid);
    if (!source.is(mid)) text += " (opened as " + reprText(source) + ")";
    refuse(PyExc_RuntimeError, text + " gave no picture");
}

}  // namespace

void defineCameraThread() {
    Class c("cameraThread", py::make_tuple(G("threading"_k).attr("Thread"_k)));
    c.def("__init__", {"self", "mid", "imgType", "rate", {"imgFun", py::none()}},
          [](Self self, Arg<"mid"> mid, Arg<"imgType"> imgType, Arg<"rate"> rate, Arg<"imgFun"> imgFun) {
              initWorker(self);
              // `rate` is the frame period: given in milliseconds, kept in
              // seconds.
              self.attr("rate"_k) = rate / py::int_(1000);
              self.attr("imgFun"_k) = imgFun;
              self.attr("imgType"_k) = imgType;
              self.attr("mid"_k) = mid;
              self.attr("st"_k) = 0;
          });
    c.def("run", {"self"}, [](Self self) {
        // A worker stopped before it opened the camera opens nothing.
        if (!awaitPrevious(self)) return;
        py::object mid = self.attr("mid"_k);
        py::object cap;
        try {
            py::object source = captureSource(mid);
            cap = G("cv2"_k).attr("VideoCapture"_k)(source);
            try {
                py::object cv2 = G("cv2"_k);
                py::object cvtColor = cv2.attr("cvtColor"_k), toRGB = cv2.attr("COLOR_BGR2RGB"_k);
                py::object fromarray;
                while (pyEquals(self.attr("st"_k), 0)) {
                    const double t1 = seconds();
                    py::object got = cap.attr("read"_k)();
                    py::object ret = got[py::int_(0)], frame = got[py::int_(1)];
                    self.attr("frame"_k) = frame;
                    if (!truthy(ret)) noPicture(mid, source);
                    if (pyEquals(self.attr("imgType"_k), 1)) {
                        if (!fromarray) fromarray = G("Image"_k).attr("fromarray"_k);
                        self.attr("pilImage"_k) = fromarray(cvtColor(frame, toRGB));
                    }
                    if (pyEquals(self.attr("imgType"_k), 0)) self.attr("frame"_k) = cvtColor(frame, toRGB);
                    self.attr("imgFun"_k)();
                    // The period counts from before the read: reading,
                    // converting and the consumers take their time from
                    // the pause, and a slower pass gets none.
                    const double period = number(self.attr("rate"_k), "rate");
                    pause(self, period - (seconds() - t1));
                }
            } catch (...) {
                self.attr("st"_k) = 1;
                cap.attr("release"_k)();
                throw;
            }
            self.attr("st"_k) = 1;
            cap.attr("release"_k)();
        } catch (...) {
            // An error ended the worker: the block is marked stopped, so
            // that its next start command starts again.
            tellBlock(self);
            throw;
        }
    });
    c.def("stop", {"self"}, [](Self self) { requestStop(self); });
    c.finish();
}

void defineZuCameraCV() {
    Class c("ZuCameraCV");
    auto ports = c.ports();
    c.def("__init__",
          {"self", {"win", 0}, {"x0", 0}, {"y0", 0}, {"w", 0}, {"h", 0}, {"mid", 700}, {"imgType", 0}, {"sleep", 100}},
          [ports](Self self, Arg<"win">, Arg<"x0">, Arg<"y0">, Arg<"w">, Arg<"h">, Arg<"mid"> mid,
                  Arg<"imgType"> imgType, Arg<"sleep"> sleep) {
              // No widget: the geometry of the designer's line is accepted
              // and not used.
              self.attr("sleep"_k) = sleep;
              self.attr("st"_k) = 0;
              self.attr("imgType"_k) = imgType;
              self.attr("mid"_k) = mid;
              ports.open(self);
          });
    static const Commands commands{
        1,
        [](const py::object& self) { requireNumber(self.attr("sleep"_k), "sleep"); },
        [](const py::object& self) {
            return G("cameraThread"_k)(self.attr("mid"_k), self.attr("imgType"_k), self.attr("sleep"_k),
                                       self.attr("eRecDataReady"_k));
        },
    };
    // 0 starts, 1 stops, above 1 toggles.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) { command(self, v, commands); });
    c.port("addCallBackImage", "callBack");
    // Every consumer gets the same picture of the pass: nothing is copied.
    c.def("eRecDataReady", {"self"}, [](Self self) {
        Consumers consumers(self, "callBack"_k);
        if (consumers.size() == 0) return;
        py::object source = pictureSource(self);
        if (!source) return;
        for (std::size_t i = 0; i < consumers.size(); ++i) {
            if (pyEquals(self.attr("imgType"_k), 1)) consumers.at(i)(source.attr("pilImage"_k));
            if (pyEquals(self.attr("imgType"_k), 0)) consumers.at(i)(source.attr("frame"_k));
        }
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self, Arg<"rx">, Arg<"ry">) {});
    c.finish();
}

}  // namespace zuvo::opencv
