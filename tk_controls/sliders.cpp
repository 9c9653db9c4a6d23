// Placeholder: being written.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {
void defineZuHSlider() {
    Class c("ZuHSlider");
    c.def("setValueSingle", {"self", "v"}, [](Self, Arg<"v">) {});
    c.finish();
}
void defineZuVSlider() {
    Class c("ZuVSlider");
    c.def("setValueSingle", {"self", "v"}, [](Self, Arg<"v">) {});
    c.finish();
}
}  // namespace zuvo::tk
