"""Signal generators against numpy and SciPy computing the same waves, and
the envelope's segment lengths and values."""
import re

import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .isolated import outcomes
from .other_numbers import D, Idx, assert_same


def axis(fs, n):
    return np.arange(n) * (1.0 / fs)


def theta(fs, n, f, p):
    return 2 * np.pi * f * axis(fs, n) + p * np.pi / 180


CASES = [
    (lambda: dsp.sinGenerator(8000, 1000, 2, 50, 90), lambda: 2 * np.sin(theta(8000, 1000, 50, 90))),
    (lambda: dsp.sinWave(1000, 8000, 50, 2, 90), lambda: 2 * np.sin(theta(8000, 1000, 50, 90))),
    (lambda: dsp.sinGenerator(44100.0, 4096.0, 0.6, 1234.5, -30),
     lambda: 0.6 * np.sin(theta(44100, 4096, 1234.5, -30))),
    (lambda: dsp.squareGenerator(1000, 500, 3, 10, 0, 0.25),
     lambda: 3 * signal.square(theta(1000, 500, 10, 0), 0.25)),
    (lambda: dsp.sawtoothGenerator(1000, 500, 1.5, 7, 45, 0.5),
     lambda: 1.5 * signal.sawtooth(theta(1000, 500, 7, 45), 0.5)),
    (lambda: dsp.sawtoothGenerator(1000, 500, 1, 7, 0, 1), lambda: signal.sawtooth(theta(1000, 500, 7, 0), 1)),
    (lambda: dsp.signalGenerator(0, 2000, 300, 1.2, 30, 60), lambda: 1.2 * np.sin(theta(2000, 300, 30, 60))),
    (lambda: dsp.signalGenerator(1.0, 2000, 300, 1.2, 30, 60),
     lambda: 1.2 * signal.square(theta(2000, 300, 30, 60))),
    (lambda: dsp.signalGenerator(2, 2000, 300, 1.2, 30, 0),
     lambda: 1.2 * signal.sawtooth(theta(2000, 300, 30, 0), 0.5)),
] + [
    (lambda k=k, law=law: dsp.chirpGenerator(8000, 2048, 0.7, 100, 2000, k),
     lambda law=law: 0.7 * signal.chirp(axis(8000, 2048), 100, 2048 / 8000, 2000, method=law))
    for k, law in [(0, "linear"), (1, "quadratic"), (2.0, "logarithmic"), (3, "hyperbolic")]
]


@pytest.mark.parametrize("call, want", CASES)
def test_periodic_waves_match_numpy_and_scipy(call, want):
    t, y = call()
    expected = want()
    assert t.dtype == y.dtype == np.float64 and len(t) == len(expected)
    np.testing.assert_allclose(t, axis(1 / (t[1] - t[0]), len(t)), rtol=1e-12)
    assert t[0] == 0
    np.testing.assert_allclose(y, expected, atol=1e-9)


def test_wave_shapes():
    _, y = dsp.sinGenerator(1000, 10, 2, 50, 90)
    assert y[0] == 2
    _, sq = dsp.squareGenerator(1000, 100, 3, 10, 0, 0.25)
    np.testing.assert_array_equal(sq[:25], 3)
    np.testing.assert_array_equal(sq[25:], -3)
    _, tri = dsp.signalGenerator(2, 1000, 100, 2, 10, 0)
    assert tri[0] == -2 and tri[50] == pytest.approx(2)
    for k in range(4):
        assert dsp.chirpGenerator(1000, 100, 0.5, 10, 200, k)[1][0] == 0.5


@pytest.mark.parametrize("call, factor", [
    (lambda: dsp.noiseGenerator(1000, 5000, 3), 3 * 0.333333),
    (lambda: dsp.signalGenerator(3, 1000, 5000, 3, "unused", None), 0.3333 * 3),
])
def test_noise_draws_from_numpys_generator(call, factor):
    np.random.seed(11)
    t, y = call()
    np.random.seed(11)
    np.testing.assert_allclose(y, factor * np.random.randn(5000), rtol=1e-15)
    np.testing.assert_allclose(t, axis(1000, 5000))


def test_zero_samples_give_empty_arrays():
    for t, y in (dsp.sinGenerator(100, 0, 1, 1, 0), dsp.noiseGenerator(100, 0, 1),
                 dsp.squareGenerator(100, 0, 1, 1, 0, 0.5)):
        assert t.shape == y.shape == (0,)


def adsr_ref(n, a, d, s):
    n1, n2, n3 = int(n * (a / 100.0)), int(n * (d / 100.0)), int(n * (s / 100.0))
    n4 = n - n1 - n2 - n3
    return np.concatenate([0.9 * np.arange(n1) / max(n1, 1), 0.9 - 0.1 * np.arange(n2) / max(n2, 1),
                           0.8 * np.ones(n3), 0.8 - 0.8 * np.arange(n4) / max(n4, 1)])


@pytest.mark.parametrize("args, n4", [((1000,), 350), ((100, 29), 27), ((1000, 20, 5, 40, 0), 350),
                                      ((200, 10, 0, 50), 80), ((64, 0, 0, 0), 64), ((100, 50, 30, 20), 0)])
def test_envelope_segments(args, n4):
    env = dsp.ADSREnvelop(*args)
    full = dict(zip("NADSR", args + (20, 5, 40, 35)[len(args) - 1 :]))  # the defaults fill the rest
    assert len(env) == full["N"]
    np.testing.assert_allclose(env, adsr_ref(full["N"], full["A"], full["D"], full["S"]), atol=1e-15)
    if n4:
        assert env[-1] == pytest.approx(0.8 - 0.8 * (n4 - 1) / n4)


def test_default_envelope_values():
    env = dsp.ADSREnvelop(1000)
    assert env[0] == 0 and env[200] == 0.9 and np.all(env[250:650] == 0.8)
    np.testing.assert_array_equal(env, dsp.ADSREnvelop(1000, R=0))


@pytest.mark.parametrize("call, error, words", [
    (lambda: dsp.ADSREnvelop(100, 50, 30, 40), ValueError, "A \\+ D \\+ S must not exceed 100"),
    (lambda: dsp.ADSREnvelop(100, -10), ValueError, "ADSREnvelop: A must not be negative"),
    (lambda: dsp.ADSREnvelop(100, D="5"), TypeError, "ADSREnvelop: D"),
    (lambda: dsp.sinGenerator(0, 10, 1, 1, 0), ZeroDivisionError, "float division by zero"),
    (lambda: dsp.sinWave("100", 1000, 1, 1, 0), TypeError, "sinWave: N"),
    (lambda: dsp.noiseGenerator(1000, 10.5, 1), ValueError, "noiseGenerator: N must be a whole number"),
    (lambda: dsp.sinGenerator(1000, -4, 1, 1, 0), ValueError, "sinGenerator: N"),
    (lambda: dsp.squareGenerator(1000, 10, "big", 1, 0, 0.5), TypeError, "squareGenerator: A"),
    (lambda: dsp.squareGenerator(1000, 10, 1, 1, 0, None), TypeError,
     "^squareGenerator: duty must be an array of numbers, got None$"),
    (lambda: dsp.sawtoothGenerator(1000, 10, 1, 1, 0, "x"), TypeError,
     "^sawtoothGenerator: d must be an array of numbers, got 'x'$"),
    (lambda: dsp.squareGenerator(1000, 10, 1, 1, 0, np.zeros(64)), ValueError,
     r"^squareGenerator: duty must be one number or one per sample \(N = 10\), got an array of shape \(64,\)$"),
    (lambda: dsp.sinGenerator(1000, 10, 1, 1j, 0), TypeError, "sinGenerator: F"),
    (lambda: dsp.chirpGenerator(1000, 10, 1, 1, 100, 4), UnboundLocalError, "chirpGenerator: k must be"),
    (lambda: dsp.signalGenerator(4, 1000, 10, 1, 1, 0), UnboundLocalError, "signalGenerator: mtype must be"),
    (lambda: dsp.chirpGenerator(1000, 10, 1, 0, 100, 2), ValueError, "logarithmic chirp"),  # SciPy's
])
def test_generators_refuse_bad_input(call, error, words):
    with pytest.raises(error, match=words):
        call()


# A complex shape is the wrong kind; one that does not broadcast onto the N
# samples either is also the ValueError a shape of that length alone gets.
@pytest.mark.parametrize("generator, name", [(dsp.squareGenerator, "duty"), (dsp.sawtoothGenerator, "d")])
def test_a_complex_shape_of_a_wrong_length_is_also_a_value_error(generator, name):
    with pytest.raises(TypeError) as info:
        generator(1000, 100, 1, 10, 0, np.full(256, 1 + 1j))
    assert isinstance(info.value, ValueError)
    assert str(info.value) == (f"{generator.__name__}: {name} must be a real number or an array of them, "
                               "got array([1.+1.j, 1.+1.j, 1.+1.j, 1.+1.j, 1.+1.j, 1.+1.j, 1....")


def seeded(call):
    np.random.seed(7)
    return call()


OTHER_NUMBERS = [
    ("sinGenerator-Fs-Idx", lambda: dsp.sinGenerator(Idx(1000), 64, 1, 10, 0),
     lambda: dsp.sinGenerator(1000, 64, 1, 10, 0)),
    ("sinWave-Fs-Decimal", lambda: dsp.sinWave(64, D(1000), 10, 1, 0), lambda: dsp.sinWave(64, 1000, 10, 1, 0)),
    ("chirpGenerator-Fs-Idx", lambda: dsp.chirpGenerator(Idx(1000), 64, 1, 10, 100, 1),
     lambda: dsp.chirpGenerator(1000, 64, 1, 10, 100, 1)),
    ("noiseGenerator-Fs-Decimal", lambda: seeded(lambda: dsp.noiseGenerator(D(1000), 64, 1)),
     lambda: seeded(lambda: dsp.noiseGenerator(1000, 64, 1))),
    ("squareGenerator-Fs-Decimal", lambda: dsp.squareGenerator(D(1000), 64, 1, 10, 0, 0.5),
     lambda: dsp.squareGenerator(1000, 64, 1, 10, 0, 0.5)),
    ("squareGenerator-duty-Idx", lambda: dsp.squareGenerator(1000, 64, 1, 10, 0, Idx(1)),
     lambda: dsp.squareGenerator(1000, 64, 1, 10, 0, 1)),
    ("sawtoothGenerator-Fs-d-Idx", lambda: dsp.sawtoothGenerator(Idx(1000), 64, 1, 10, 0, Idx(1)),
     lambda: dsp.sawtoothGenerator(1000, 64, 1, 10, 0, 1)),
    ("signalGenerator-Fs-Idx", lambda: dsp.signalGenerator(1, Idx(1000), 64, 1, 10, 0),
     lambda: dsp.signalGenerator(1, 1000, 64, 1, 10, 0)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())


@pytest.mark.parametrize("wave", [lambda a: a, lambda a: a[:]], ids=["the array", "a view of it"])
def test_a_wave_held_elsewhere_is_not_scaled_in_place(monkeypatch, wave):
    shared = np.ones(10)
    monkeypatch.setattr(dsp, "signal", type("FakeSignal", (), {"square": staticmethod(lambda th, duty: wave(shared))}))
    t, y = dsp.squareGenerator(100, 10, 3, 1, 0, 0.5)
    np.testing.assert_array_equal(y, 3)
    np.testing.assert_array_equal(shared, 1)


# Percentages that give no count (NaN, infinities, also with N = 0 where
# N * inf is NaN) once drove an envelope past its array.
ENVELOPE_COUNTS = {
    "dsp.ADSREnvelop(0, 20, float('inf'))": "ValueError ADSREnvelop: D must be a finite percentage, got inf",
    "dsp.ADSREnvelop(0, float('nan'))": "ValueError ADSREnvelop: A must be a finite percentage, got nan",
    "dsp.ADSREnvelop(0, 20, 5, Decimal('1e1000'))": "ValueError ADSREnvelop: S must be a finite percentage, got Dec",
    "dsp.ADSREnvelop(100, -float('inf'))": "ValueError ADSREnvelop: A must be a finite percentage, got -inf",
    "dsp.ADSREnvelop(0, 20, 1e20)": "returned 0$",  # N * 1e18 is 0: an empty envelope
    "dsp.ADSREnvelop(100, 1e20)": r"ValueError ADSREnvelop: A \+ D \+ S must not exceed 100 percent of N, got 1e\+20 ",
    "dsp.ADSREnvelop(2**62, 100, 0, 1e-300)": "ValueError array is too big",  # the counts fit; numpy refuses
    "dsp.ADSREnvelop(10**12, 100, 0, 1e-300)": "MemoryError",
}


@pytest.mark.parametrize("call", ENVELOPE_COUNTS)
def test_envelope_percentages_without_a_count(call):
    said = outcomes(tuple(ENVELOPE_COUNTS))[call]
    assert re.match(ENVELOPE_COUNTS[call], said), said


@pytest.mark.parametrize("call", [
    lambda: dsp.sinGenerator(1024, 1e20, 1, 1, 0),
    lambda: dsp.sinWave(2.0**64, 1000, 1, 1, 0),
    lambda: dsp.noiseGenerator(1000, 1e300, 1),
    lambda: dsp.squareGenerator(1000, 2**64, 1, 1, 0, 0.5),
    lambda: dsp.sawtoothGenerator(1000, 10**30, 1, 1, 0, 0.5),
    lambda: dsp.chirpGenerator(1000, 2**63, 1, 1, 100, 0),
    lambda: dsp.signalGenerator(0, 1000, 1e20, 1, 1, 0),
    lambda: dsp.ADSREnvelop(1e20),
])
def test_counts_beyond_a_long_long_are_refused(call):
    with pytest.raises(ValueError, match=r"\w+: N must be an? (count|integer) a C long long can hold"):
        call()


def test_a_count_too_large_to_allocate_fails_as_numpy_does():
    with pytest.raises(MemoryError):
        dsp.sinGenerator(1000, 10**12, 1, 1, 0)
    with pytest.raises(MemoryError):
        dsp.ADSREnvelop(10**12)
