// The video-file frame source: the block ZuVideoCV and its reading worker
// videoThread, which reads a file at the frame rate it declares and hands
// every (rate + 1)-th frame to the block's Image consumers on the worker's
// own thread.
#include "capture.hpp"

#include <chrono>

namespace zuvo::opencv {

namespace {

// The pace for a file whose declared frame rate cannot be one (0, below 0,
// NaN: a stream without the field, a damaged header): the common rate of
// video, so that the frames still come at a watchable speed instead of all
// at once.
constexpr double kDefaultFps = 25.0;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The frame period of a declared frame rate: infinity reads unpaced.
double framePeriod(double fps) { return fps > 0.0 ? 1.0 / fps : 1.0 / kDefaultFps; }

}  // namespace

void defineVideoThread() {
    Class c("videoThread", py::make_tuple(G("threading"_k).attr("Thread"_k)));
    c.def("__init__", {"self", "mfile", "imgType", "rate", {"imgFun", py::none()}},
          [](Self self, Arg<"mfile"> mfile, Arg<"imgType"> imgType, Arg<"rate"> rate, Arg<"imgFun"> imgFun) {
              initWorker(self);
              // `rate` counts the frames passed over between two delivered
              // ones.
              self.attr("rate"_k) = rate;
              self.attr("imgFun"_k) = imgFun;
              self.attr("imgType"_k) = imgType;
              self.attr("mfile"_k) = mfile;
              self.attr("st"_k) = 0;
          });
    c.def("run", {"self"}, [](Self self) {
        // A worker stopped before it opened its file opens nothing; a file
        // is opened once the previous worker has closed its own, so that a
        // stop and a start while a read is slow leave one capture open.
        if (!awaitPrevious(self)) return;
        try {
            const double skip = number(self.attr("rate"_k), "rate");
            py::object cv2 = G("cv2"_k);
            py::object cap = cv2.attr("VideoCapture"_k)(self.attr("mfile"_k));
            const double period = framePeriod(number(cap.attr("get"_k)(cv2.attr("CAP_PROP_FPS"_k)), "fps"));
            try {
                py::object cvtColor = cv2.attr("cvtColor"_k), toRGB = cv2.attr("COLOR_BGR2RGB"_k);
                py::object flip, fromarray;
                long long counted = 0, reads = 0;
                const double t0 = seconds();
                while (pyEquals(self.attr("st"_k), 0)) {
                    py::object got = cap.attr("read"_k)();
                    ++counted;
                    if (!truthy(got[py::int_(0)])) {
                        // The end of the file, or a frame that cannot be read.
                        self.attr("st"_k) = 1;
                        break;
                    }
                    if (static_cast<double>(counted) > skip) {
                        // flip and cvtColor make new arrays: the frame read
                        // needs no copy of its own.
                        py::object frame = got[py::int_(1)];
                        if (pyEquals(self.attr("imgType"_k), 1)) {
                            if (!flip) {
                                flip = cv2.attr("flip"_k);
                                fromarray = G("Image"_k).attr("fromarray"_k);
                            }
                            py::object mirrored = flip(frame, 1);
                            self.attr("frame"_k) = mirrored;
                            self.attr("pilImage"_k) = fromarray(cvtColor(mirrored, toRGB));
                        } else {
                            self.attr("frame"_k) = cvtColor(frame, toRGB);
                        }
                        self.attr("imgFun"_k)();
                        counted = 0;
                    }
                    // Frame n is not read before (n - 1) periods have gone by
                    // since the start: a worker that fell behind catches up
                    // by reading without pause, and skips nothing.
                    ++reads;
                    pause(self, static_cast<double>(reads) * period - (seconds() - t0));
                }
            } catch (...) {
                cap.attr("release"_k)();
                self.attr("st"_k) = 1;
                throw;
            }
            cap.attr("release"_k)();
            self.attr("st"_k) = 1;
        } catch (...) {
            // An error ended the worker: the block is marked stopped, so
            // that its next start command starts again. The end of the file
            // is no error: the block stays started until a command stops
            // it, and a start command finds no running worker to keep.
            tellBlock(self);
            throw;
        }
    });
    c.def("stop", {"self"}, [](Self self) { requestStop(self); });
    c.finish();
}

void defineZuVideoCV() {
    Class c("ZuVideoCV");
    auto ports = c.ports();
    c.def("__init__",
          {"self",
           {"win", 0},
           {"x0", 0},
           {"y0", 0},
           {"w", 0},
           {"h", 0},
           {"mfile", py::none()},
           {"mid", 700},
           {"imgType", 0},
           {"rate", 15}},
          [ports](Self self, Arg<"win">, Arg<"x0">, Arg<"y0">, Arg<"w">, Arg<"h">, Arg<"mfile"> mfile, Arg<"mid"> mid,
                  Arg<"imgType"> imgType, Arg<"rate"> rate) {
              // No widget: the geometry of the designer's line is accepted
              // and not used; `mid` is kept for the designer's line only.
              self.attr("rate"_k) = rate;
              self.attr("st"_k) = 0;
              self.attr("imgType"_k) = imgType;
              self.attr("mid"_k) = mid;
              self.attr("mfile"_k) = mfile;
              ports.open(self);
          });
    static const Commands commands{
        2,
        [](const py::object& self) { requireNumber(self.attr("rate"_k), "rate"); },
        [](const py::object& self) {
            return G("videoThread"_k)(self.attr("mfile"_k), self.attr("imgType"_k), self.attr("rate"_k),
                                      self.attr("eRecDataReady"_k));
        },
    };
    // 0 starts, 1 stops, above 2 toggles; 2 does nothing.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) { command(self, v, commands); });
    // The next start reads the new file; a running worker keeps its own.
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) { self.attr("mfile"_k) = v; });
    // Each consumer gets a picture of its own, so that one that draws into
    // it changes nothing for the others: copies for all but the last, which
    // gets the worker's picture itself, once every copy has been taken.
    c.def("eRecDataReady", {"self"}, [](Self self) {
        Consumers consumers(self, "callBack"_k);
        const std::size_t n = consumers.size();
        if (n == 0) return;
        py::object source = pictureSource(self);
        if (!source) return;
        for (std::size_t i = 0; i < n; ++i) {
            py::object kind = self.attr("imgType"_k);
            py::object picture;
            if (pyEquals(kind, 1))
                picture = source.attr("pilImage"_k);
            else if (pyEquals(kind, 0))
                picture = source.attr("frame"_k);
            else
                continue;
            consumers.at(i)(i + 1 < n ? py::object(picture.attr("copy"_k)()) : picture);
        }
    });
    c.port("addCallBackImage", "callBack");
    c.port("addCallBackStrFile", "callBack2");
    c.def("resize", {"self", "rx", "ry"}, [](Self, Arg<"rx">, Arg<"ry">) {});
    c.finish();
}

}  // namespace zuvo::opencv
