// Probe lines: the wires between placed controls on the designer's canvas.
// The designer keeps the design model and the line arrays; these functions
// read them, draw on the canvas it passes, and write only the new canvas
// items of a redraw back into its array.
#include "catalogue.hpp"
#include "codegen.hpp"

#include <cmath>
#include <string>

namespace zuvo::codegen {

using namespace pybind11::literals;

namespace {

// The design model has 500 control slots; slot 0 is the application window.
constexpr long long kSlots = 500;

// seq[i], with a sequence that is too short named in the refusal.
py::object entry(const py::handle& seq, long long i, const char* name) {
    // The designer's arrays are lists: a lookup over all slots reads them
    // directly.
    if (PyList_CheckExact(seq.ptr()) && i < PyList_GET_SIZE(seq.ptr()))
        return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(seq.ptr(), i));
    PyObject* item = PyObject_GetItem(seq.ptr(), py::int_(i).ptr());
    if (item) return py::reinterpret_steal<py::object>(item);
    if (!PyErr_ExceptionMatches(PyExc_IndexError) && !PyErr_ExceptionMatches(PyExc_KeyError))
        throw py::error_already_set();
    PyErr_Clear();
    refuse(PyExc_IndexError, std::string(name) + " has no entry " + std::to_string(i));
}

std::string slotName(const char* array, long long i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

double coordinate(const py::handle& seq, long long i, const char* array) {
    const std::string name = slotName(array, i);
    py::object v = entry(seq, i, array);
    const double d = number(v, name.c_str());
    if (!std::isfinite(d)) refuseValue(name.c_str(), "must be a finite number", v);
    return d;
}

struct Model {
    py::object names, x0, y0, w, h;
};

struct Point {
    double x, y;
};

// The centre of the box of the control named `name`: the last slot holding
// that name decides, used or free.
Point centreOf(const Model& m, const py::handle& name, const char* which) {
    long long found = -1;
    for (long long i = 0; i < kSlots; ++i) {
        int same = PyObject_RichCompareBool(name.ptr(), entry(m.names, i, "controlNameGroup").ptr(), Py_EQ);
        if (same < 0) throw py::error_already_set();
        if (same) found = i;
    }
    if (found < 0) refuseValue(which, "must be the instance name of a placed control", name);
    return {coordinate(m.x0, found, "controlX0Group") + coordinate(m.w, found, "controlWGroup") / 2,
            coordinate(m.y0, found, "controlY0Group") + coordinate(m.h, found, "controlHGroup") / 2};
}

// The line from 30 pixels above the first control's centre to 40 pixels above
// the second's. Both ends are found before anything is drawn.
py::object draw(const py::object& win, const py::handle& n1, const py::handle& n2, const Model& m, const char* which1,
                const char* which2, const py::handle& colour) {
    const Point a = centreOf(m, n1, which1);
    const Point b = centreOf(m, n2, which2);
    return win.attr("create_line"_k)(a.x, a.y - 30, b.x, b.y - 40, "width"_a = 3, "fill"_a = tkText(colour));
}

// A line count below `least` leaves nothing to do.
bool nothingToDo(const py::handle& n, double least, const char* name) {
    return isRealNumber(n) && number(n, name) < least;
}

}  // namespace

void defineProbeLines() {
    def("getControlList", {"controlGroup", "controlNameGroup"},
        [](Arg<"controlGroup"> controlGroup, Arg<"controlNameGroup"> controlNameGroup) {
            py::list names;
            for (long long i = 1; i < kSlots; ++i)
                if (!pyEquals(entry(controlGroup, i, "controlGroup"), 0))
                    names.append(entry(controlNameGroup, i, "controlNameGroup"));
            return py::make_tuple(py::len(names), names);
        });

    def("delAllProbe", {"win", "N", "probLine"},
        [](Arg<"win"> win, Arg<"N"> N, Arg<"probLine"> probLine) -> py::object {
            if (nothingToDo(N, 0, "N")) return py::none();
            const long long n = integer(N, "N");
            for (long long k = 0; k < n; ++k) win.attr("delete"_k)(entry(probLine, k, "probLine"));
            return py::int_(0);
        });

    def("drawProbeX",
        {"win", "n1", "n2", "controlNameGroup", "controlX0Group", "controlY0Group", "controlWGroup", "controlHGroup",
         "c"},
        [](Arg<"win"> win, Arg<"n1"> n1, Arg<"n2"> n2, Arg<"controlNameGroup"> names, Arg<"controlX0Group"> x0,
           Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w, Arg<"controlHGroup"> h,
           Arg<"c"> c) { return draw(win, n1, n2, {names, x0, y0, w, h}, "n1", "n2", c); });

    // Each line is drawn anew before its old item goes, and its array entry
    // is replaced in between: whatever fails, the entry names an item that
    // is on the canvas. The new items end above all others, line 0 lowest.
    def("redrawAllProbeX",
        {"win", "probeLineN", "probLine1", "probLineS1", "probLineS2", "probLineType", "controlNameGroup",
         "controlX0Group", "controlY0Group", "controlWGroup", "controlHGroup"},
        [](Arg<"win"> win, Arg<"probeLineN"> probeLineN, Arg<"probLine1"> probLine1, Arg<"probLineS1"> probLineS1,
           Arg<"probLineS2"> probLineS2, Arg<"probLineType"> probLineType, Arg<"controlNameGroup"> names,
           Arg<"controlX0Group"> x0, Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w,
           Arg<"controlHGroup"> h) -> py::object {
            if (nothingToDo(probeLineN, 1, "probeLineN")) return py::none();
            const long long n = integer(probeLineN, "probeLineN");
            const Model m{names, x0, y0, w, h};
            for (long long k = 0; k < n; ++k) {
                const py::object old = entry(probLine1, k, "probLine1");
                const int type = choiceOf(entry(probLineType, k, "probLineType"), 1, 6);
                const std::string s1 = slotName("probLineS1", k), s2 = slotName("probLineS2", k);
                py::object line = draw(win, entry(probLineS1, k, "probLineS1"), entry(probLineS2, k, "probLineS2"), m,
                                       s1.c_str(), s2.c_str(), py::str(lineColour(type)));
                if (PyObject_SetItem(probLine1.ptr(), py::int_(k).ptr(), line.ptr()) < 0) {
                    py::error_already_set e;
                    win.attr("delete"_k)(line);
                    throw e;
                }
                win.attr("delete"_k)(old);
            }
            return std::move(probLine1);
        });
}

}  // namespace zuvo::codegen
