// zuvoDSP: signal functions, processing blocks, vibration model and tester.
//
// The body binds the dependencies as module globals, then defines every
// function and class in the module's documented order: scripts and blocks
// find each other through these globals, and the order is visible to users
// (dir(), help(), generated call tips), so new definitions go in their place
// in the sequence below, not at the end.
#include "module_body.hpp"
#include "blocks.hpp"
#include "signal_functions.hpp"
#include "vibration.hpp"
#include "worker.hpp"

ZUVO_MODULE(zuvoDSP, m) {
    using namespace zuvo;
    using namespace zuvo::dsp;
    setGlobals(m);

    importModule("sys", "sys");
    importModule("os", "os");
    importDotted("os.path");
    importAll("subprocess");
    importModule("subprocess", "subprocess");
    importModule("threading", "threading");
    importModule("math", "math");
    importModule("base64", "base64");
    importModule("numpy", "np");
    importFrom("scipy.fftpack", "fft");
    importFrom("scipy.fftpack", "ifft");
    importFrom("scipy.fft", "rfft");
    importFrom("scipy.fft", "irfft");
    importFrom("scipy.io", "wavfile");
    importFrom("scipy", "signal");
    importFrom("scipy.stats", "kurtosis");
    importFrom("scipy.signal", "argrelextrema");
    importFrom("scipy.interpolate", "splev");
    importFrom("scipy.interpolate", "splrep");
    importModule("scipy.linalg", "la");
    importModule("threading", "threading");
    importModule("time", "time");
    importModule("sounddevice", "sd");
    importModule("matplotlib.pyplot", "plt");
    importFrom("matplotlib", "cm");
    importModule("control", "ct");

    // Command thread, empirical mode decomposition, lifting wavelets,
    // band filters, spectrogram and waterfall.
    defineRunCMD();
    defineFindIMF();
    defineLiftingSteps();    // LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53
    defineWaveletDrivers();  // LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket
    defineBandFilters();     // iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter
    defineSpectgram();
    definePlotWaterfall();

    // Correlation.
    defineDoCorr();

    // Spectral analysis and direct Fourier sums.
    defineTfEstimate();
    defineCeps();
    defineWinFunction();
    defineAmplitudeSpetrum();
    defineAmplitudePhaseSpetrum();
    defineCFTPoint();
    defineCFT();
    defineDFT();

    // Integration and differentiation.
    defineIntegral();
    defineDifferential();

    // Waveform parameters.
    defineGetWavPar();

    // Envelope, generators and sound output.
    defineEnvelopeAndGenerators();  // ADSREnvelop, chirp, noise, sawtooth, square, sinGenerator
    definePlaySound();

    // Worker thread, timer and generator blocks.
    defineTimeIntervalThread(WorkerDaemon::likeCreator);
    defineZUVOTimer();
    defineZuGenerator();

    defineKurtosis();
    defineFileLists();   // getPYFileList, getPYFileListX
    defineTextCodecs();  // txtTob64, b64Totxt, txtTob85, b85Totxt

    // Lorenz attractor and WAV reading.
    defineLorenzAttractor();
    defineReadWavFile();

    definePythonPaths();  // setPythonPath, getPythonPath, getIDLEPath
    defineTyicalScript();
    defineIsNumber();

    // Sine wave and signal generator.
    defineSinWave();
    defineSignalGenerator();

    // Peak-corrected spectra and period.
    defineAmpSpetrum();
    defineAmpSpetrumX();
    defineFindPeriod();

    // Analysing blocks.
    defineZuSpectrum();
    defineZuWavePar();
    defineZuSpectgram();
    defineZuPdfCdf();
    defineZuCorr();
    defineZuFilter();

    // Vibration model and system tester.
    defineVibeSystem();
    defineZuTester();
}
