// zuvoAudio: the recording thread and the Tk recorder block, one definer
// each, called by the module body in the module's documented order.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::audio {

void defineRecordThread();
void defineZuRecorder();

}  // namespace zuvo::audio
