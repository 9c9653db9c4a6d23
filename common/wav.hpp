// Reading a WAV file through SciPy's reader (the module global `wavfile`),
// as both sound modules do.
#pragma once

#include "pyfunc.hpp"

namespace zuvo {

// The (rate, data) pair of the file `name`: a path (str, bytes,
// os.PathLike) or an open file (anything with read). SciPy's reader would
// take an integer as a file descriptor and close it when done (the
// process's stdout for a 1), so nothing else reaches it.
py::tuple readWavPair(const py::handle& name);

}  // namespace zuvo
