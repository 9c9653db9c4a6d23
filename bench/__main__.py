"""Runs every benchmark of the folder in one process (`make bench`)."""
import importlib
import pkgutil
import time
from pathlib import Path

from bench.timing import describe, settle


def main():
    here = Path(__file__).parent
    start = time.perf_counter()
    describe()
    settle()
    names = [m.name for m in pkgutil.iter_modules([str(here)]) if not m.name.startswith("_")]
    # The signal kernels' passes go between the other modules, spread over
    # the whole run, and their table comes last: a phase of a slower host
    # then falls on a part of every row's rounds, not on all of some rows'.
    spread = None
    if "dsp" in names:
        from bench.dsp import PASSES, Passes
        names.remove("dsp")
        spread = Passes()
        at = {round(k * len(names) / PASSES) for k in range(PASSES)}
    for i, name in enumerate(names + ["dsp"] * (spread is not None)):
        if spread is not None and i in at:
            spread.one()
        if name == "dsp":
            print("== dsp")
            spread.report()
            continue
        module = importlib.import_module(f"bench.{name}")
        run = getattr(module, "run", None) or getattr(module, "main", None)
        if run:
            print(f"== {name}")
            run()
    print(f"== all benchmarks in {time.perf_counter() - start:.0f} s")


if __name__ == "__main__":
    main()
