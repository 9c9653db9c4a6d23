// Spectra, direct Fourier sums, waveform measures and the small utilities of
// the signal module: one definer per function (or per run of functions that
// stand together in the module's order), called by the module body.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::dsp {

// spectra.cpp
void defineTfEstimate();
void defineCeps();
void defineWinFunction();
void defineAmplitudeSpetrum();
void defineAmplitudePhaseSpetrum();
void defineAmpSpetrum();
void defineAmpSpetrumX();

// fourier.cpp
void defineCFTPoint();
void defineCFT();
void defineDFT();

// waveform.cpp
void defineGetWavPar();
void defineKurtosis();
void defineFindPeriod();

// utilities.cpp
void defineFileLists();    // getPYFileList, getPYFileListX
void defineTextCodecs();   // txtTob64, b64Totxt, txtTob85, b85Totxt
void definePythonPaths();  // setPythonPath, getPythonPath, getIDLEPath
void defineTyicalScript();

}  // namespace zuvo::dsp
