// Placeholder: being written.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {
void defineZuGauge() {
    Class c("ZuGauge");
    c.def("setValueSingle", {"self", "v"}, [](Self, Arg<"v">) {});
    c.finish();
}
}  // namespace zuvo::tk
