/*
 * Walks the running Python stack outward from the current frame through each frame's caller,
 * matching frames by identity: by the code object they run, by being a given frame, or by lying
 * beyond one.
 */
#include "python_frames.hpp"

namespace zuvo::tk {

namespace {

// PyFrame_GetBack hands over a new reference, hence the steal; past the outermost frame it gives
// null, which ends each walk.
py::object caller(const py::object& frame) {
    return py::reinterpret_steal<py::object>(
        reinterpret_cast<PyObject*>(PyFrame_GetBack(reinterpret_cast<PyFrameObject*>(frame.ptr()))));
}

// The innermost frame on the Python stack that `match` takes, or None.
template <class Match>
py::object innermostFrame(Match&& match) {
    auto frame = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(PyEval_GetFrame()));
    while (frame) {
        if (match(frame)) return frame;
        frame = caller(frame);
    }
    return py::none();
}

}  // namespace

py::object frameRunning(std::initializer_list<py::handle> codes) {
    return innermostFrame([&](const py::object& frame) {
        auto code = py::reinterpret_steal<py::object>(
            reinterpret_cast<PyObject*>(PyFrame_GetCode(reinterpret_cast<PyFrameObject*>(frame.ptr()))));
        for (py::handle c : codes)
            if (code.is(c)) return true;
        return false;
    });
}

bool onStack(const py::object& frame) {
    return !innermostFrame([&](const py::object& at) { return at.is(frame); }).is_none();
}

bool calledFrom(py::object frame, const py::object& outer) {
    // Also accepts None, as frameRunning gives when nothing matches, so such a result is simply
    // never called from anything.
    while (frame && !frame.is_none()) {
        if (frame.is(outer)) return true;
        frame = caller(frame);
    }
    return false;
}

}  // namespace zuvo::tk
