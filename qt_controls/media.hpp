// The media and acquisition blocks of the Qt module: the counting timer, the
// microphone, the recorder (microphone and camera) and the media player.
#pragma once

namespace zuvo::qt {

void defineZuTimer();
void defineZuAudioIn();
void defineZuRecorder();
void defineZuPlay();

}  // namespace zuvo::qt
