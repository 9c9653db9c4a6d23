"""Runs every section module of bench/dsp in one process."""
from bench.dsp import SIZES, run

if __name__ == "__main__":
    print("zuvoDSP kernels against their peers, N =", ", ".join(map(str, SIZES)))
    run()
