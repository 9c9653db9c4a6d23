"""Runs every benchmark of the folder in one process."""
import importlib
import pkgutil
from pathlib import Path


def main():
    here = Path(__file__).parent
    for mod in pkgutil.iter_modules([str(here)]):
        if mod.name.startswith("_"):
            continue
        module = importlib.import_module(f"bench.{mod.name}")
        run = getattr(module, "run", None) or getattr(module, "main", None)
        if run:
            print(f"== {mod.name}")
            run()


if __name__ == "__main__":
    main()
