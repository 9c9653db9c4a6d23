"""Signal module benchmarks: each native kernel of zuvoDSP against the same
computation written with numpy (or the peer library) as a user would write it.

Convention for a section module of this folder: it exposes `run()`, taking no
arguments, which times its cases for every N of `SIZES` and prints one line
per case through `row`. `python -m bench.dsp` runs every section in one
process; `python -m bench` reaches them through `run` below.
"""
import importlib
import pkgutil
import time
from pathlib import Path

SIZES = (1024, 4096, 65536)


def best_time(fn, min_total=0.2, max_repeat=200):
    """Best wall time of one call of fn(), over repeated calls taking at
    least min_total seconds (at most max_repeat calls; a single call when
    one call already takes longer)."""
    best = float("inf")
    spent = 0.0
    for _ in range(max_repeat):
        t0 = time.perf_counter()
        fn()
        dt = time.perf_counter() - t0
        best = min(best, dt)
        spent += dt
        if spent >= min_total:
            break
    return best


def header(title):
    print(f"-- {title}")
    print(f"{'case':<34}{'N':>7}{'zuvo':>12}{'peer':>12}{'ratio':>9}")


def row(case, n, ours, peer, note=""):
    """One result line; ratio = peer time / zuvo time (above 1: zuvo faster)."""
    print(f"{case:<34}{n:>7}{ours * 1e3:>10.3f}ms{peer * 1e3:>10.3f}ms{peer / ours:>8.1f}x  {note}".rstrip())


def run():
    """Runs every section module of this folder."""
    here = Path(__file__).parent
    for mod in sorted(pkgutil.iter_modules([str(here)]), key=lambda m: m.name):
        if mod.name.startswith("_"):
            continue
        section = importlib.import_module(f"{__name__}.{mod.name}")
        if hasattr(section, "run"):
            section.run()
