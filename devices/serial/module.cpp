// zuvoSerial: a microcontroller board on a serial port.
//
// The body binds the dependencies as module globals, then defines the
// function and the classes in the module's documented order.
#include "module_body.hpp"
#include "serial_block.hpp"
#include "worker.hpp"

ZUVO_MODULE(zuvoSerial, m) {
    using namespace zuvo;
    using namespace zuvo::serial;
    setGlobals(m);

    importExtra("serial", "serial", "devices");
    requireExtra("serial.tools.list_ports", "devices");
    importModule("threading", "threading");
    importModule("time", "time");
    importModule("numpy", "np");
    importModule("struct", "struct");

    defineListCOM();
    defineTimeIntervalThread();
    defineZuArduino();
}
