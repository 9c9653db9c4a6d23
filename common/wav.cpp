/*
 * Refuses anything but a path or file object before SciPy's reader sees it, then insists on a
 * two-item result that callers unpack as rate and data.
 */
#include "wav.hpp"

#include "arguments.hpp"
#include "names.hpp"

namespace zuvo {

py::tuple readWavPair(const py::handle& name) {
    const bool path = PyUnicode_Check(name.ptr()) || PyBytes_Check(name.ptr()) || py::hasattr(name, "__fspath__"_k) ||
                      py::hasattr(name, "read"_k);
    if (!path) refuseType("name", "must be a path or a file object", name);
    py::tuple result = G("wavfile"_k).attr("read"_k)(name);
    if (result.size() != 2) refuse(PyExc_ValueError, "the WAV reader returned no (rate, data) pair");
    return result;
}

}  // namespace zuvo
