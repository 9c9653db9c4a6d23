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

// shell_thread.cpp
void defineRunCMD();
// emd.cpp
void defineFindIMF();
// wavelets.cpp
void defineLiftingSteps();    // LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53
void defineWaveletDrivers();  // LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket
// filters.cpp
void defineBandFilters();  // iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter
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

// Checks the signal functions share beyond the common vocabulary.

// The first of first .. last that v equals (so 1.0 and True select like 1),
// or -1 when it equals none.
inline int choiceOf(const py::handle& v, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (pyEquals(v, i)) return i;
    return -1;
}

// A selector that matches none of its choices raises UnboundLocalError: the
// error a script gets when no branch has set what the selector chooses.
[[noreturn]] inline void refuseChoice(const char* name, const std::string& choices, const py::handle& got) {
    refuse(PyExc_UnboundLocalError, std::string(name) + " must be " + choices + ", got " + shortRepr(got));
}

// Real samples of which the first n are used: at least n of them.
inline Doubles samplesAtLeast(const py::handle& v, const char* name, long long n, const char* nName) {
    Doubles x = samples(v, name);
    if (static_cast<long long>(x.size()) < n)
        refuse(PyExc_ValueError, std::string(name) + " must hold at least " + nName + " = " + std::to_string(n) +
                                     " samples, got " + std::to_string(x.size()));
    return x;
}

// A refusal of an array that holds fewer samples than a function needs.
[[noreturn]] inline void tooFewSamples(PyObject* type, const char* name, std::size_t needed, std::size_t got) {
    refuse(type, std::string(name) + " must hold at least " + std::to_string(needed) + " samples, got " +
                     std::to_string(got));
}

}  // namespace zuvo::dsp
