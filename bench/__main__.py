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
    for mod in pkgutil.iter_modules([str(here)]):
        if mod.name.startswith("_"):
            continue
        module = importlib.import_module(f"bench.{mod.name}")
        run = getattr(module, "run", None) or getattr(module, "main", None)
        if run:
            print(f"== {mod.name}")
            run()
    print(f"== all benchmarks in {time.perf_counter() - start:.0f} s")


if __name__ == "__main__":
    main()
