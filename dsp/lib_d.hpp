// Signal functions of the module: wavelets, band filters, spectrogram and
// waterfall, empirical mode decomposition, the command thread, correlation
// and calculus, generators, sound, WAV reading and the Lorenz attractor.
// One definer per run of consecutive names in the module's definition order.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::dsp {

void defineRunCMD();
void defineFindIMF();
void defineLiftingSteps();     // LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53
void defineWaveletDrivers();   // LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket
void defineBandFilters();      // iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter
void defineSpectgram();
void definePlotWaterfall();
void defineDoCorr();
void defineIntegral();
void defineDifferential();
void defineEnvelopeAndGenerators();  // ADSREnvelop, chirp, noise, sawtooth, square, sinGenerator
void definePlaySound();
void defineLorenzAttractor();
void defineReadWavFile();
void defineSinWave();
void defineSignalGenerator();

}  // namespace zuvo::dsp
