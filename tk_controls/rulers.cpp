// Placeholder: being written.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {
void defineZuRuler() {
    Class c("ZuRuler");
    c.def("setValueSingle", {"self", "v"}, [](Self, Arg<"v">) {});
    c.finish();
}
void defineZuHRuler() {
    Class c("ZuHRuler");
    c.def("setValueSingle", {"self", "v"}, [](Self, Arg<"v">) {});
    c.finish();
}
}  // namespace zuvo::tk
