// zuvoSimpleAudio: the sound functions and the two players, one definer each,
// called by the module body in the module's documented order.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::sound {

// sound_functions.cpp
void defineReadWavFile();
void definePlay();
// players.cpp
void defineZuPlay();
void defineZuPlayX();

}  // namespace zuvo::sound
