"""Runs every section module of bench/dsp in one process.

Each section module exposes `run()` (no arguments) and prints its ratios for
the sizes of `bench.dsp.SIZES` with the helpers of `bench.dsp`.
"""
from bench.dsp import SIZES, run

if __name__ == "__main__":
    print("zuvoDSP kernels against numpy, N =", ", ".join(map(str, SIZES)))
    run()
