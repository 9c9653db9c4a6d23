// A thread that runs one command line through the system shell. Running the
// caller's command line is the whole job of the class, so the text goes to
// the shell as it is; nothing is ever added to it.
#include "signal_functions.hpp"

namespace zuvo::dsp {

using namespace pybind11::literals;

void defineRunCMD() {
    Class c("runCMD", py::make_tuple(G("threading"_k).attr("Thread"_k)));
    c.def("__init__", {"self", "cmd"}, [](Self self, Arg<"cmd"> cmd) {
        G("threading"_k).attr("Thread"_k).attr("__init__"_k)(self);
        self.attr("cmd"_k) = cmd;
    });
    c.def("run", {"self"}, [](Self self) { G("subprocess"_k).attr("call"_k)(self.attr("cmd"_k), "shell"_a = true); });
    c.finish();
}

}  // namespace zuvo::dsp
