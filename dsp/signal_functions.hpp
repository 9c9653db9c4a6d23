// The signal functions of zuvoDSP: one definer per function, or per run of
// functions that stand together in the module's order, called by the module
// body (module.cpp) at their place in that order. Grouped by the file that
// defines them.
#pragma once

#include "arguments.hpp"
#include "pyfunc.hpp"
#include "shared.hpp"

#include <cstddef>
#include <string>

namespace zuvo::dsp {

// interval() of a rate of any number type: a number of another type (a
// Decimal, a script's own type with __index__) is converted once, as
// plainNumber converts it, before 1 / Fs meets it.
inline double intervalOf(const py::handle& Fs, const char* name = "Fs") {
    return interval(plainNumber(Fs, name), name);
}

// A rate SciPy's spectral estimates take (spectrogram, csd), as the number
// Python would take it for: they divide 1 by it and then by the spacing
// that gives, so a rate that is infinite or past the floats is refused as
// the ZeroDivisionError that second division raises, and ValueError.
py::object spectralRate(const py::handle& Fs, const char* name = "Fs");

// shell_thread.cpp
void defineRunCMD();
// emd.cpp
void defineFindIMF();
// wavelets.cpp
void defineLiftingSteps();    // LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53
void defineWaveletDrivers();  // LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket
// filters.cpp
void defineBandFilters();  // iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter
// The designed filters' check of a signal x, refused in the class SciPy's
// filtering raises for it.
void requireFilterSignal(const py::handle& x);
// A length SciPy takes only as an integer (taps, a segment): an int or a
// numpy integer of at least `minimum` (ValueError below it). Any other kind
// (a float, even a whole one, a text, True, an array) is refused as a class
// that is ValueError and TypeError: SciPy raises one or the other for it.
void requireScipyCount(const py::handle& v, const char* name, long long minimum);
// spectrogram_plot.cpp
void defineSpectgram();
void definePlotWaterfall();
// correlation.cpp
void defineDoCorr();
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
// calculus.cpp
void defineIntegral();
void defineDifferential();
// waveform.cpp
void defineGetWavPar();
void defineKurtosis();
void defineFindPeriod();
// generators.cpp
void defineEnvelopeAndGenerators();  // ADSREnvelop, chirp, noise, sawtooth, square, sinGenerator
void defineSinWave();
void defineSignalGenerator();
// sound.cpp
void definePlaySound();
void defineReadWavFile();
// lorenz.cpp
void defineLorenzAttractor();
// utilities.cpp
void defineFileLists();    // getPYFileList, getPYFileListX
void defineTextCodecs();   // txtTob64, b64Totxt, txtTob85, b85Totxt
void definePythonPaths();  // setPythonPath, getPythonPath, getIDLEPath
void defineTyicalScript();

}  // namespace zuvo::dsp
