"""Incremental development build: configure once, build, write the modules
into the package folder of the source tree."""
import argparse
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build-dir", default="build/dev")
    ap.add_argument("--target", default="all")
    ap.add_argument("--jobs", default=str(os.cpu_count() or 2))
    args = ap.parse_args()
    build = ROOT / args.build_dir
    if not (build / "build.ninja").exists():
        import pybind11
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
             f"-DPython_EXECUTABLE={sys.executable}",
             f"-Dpybind11_DIR={pybind11.get_cmake_dir()}",
             "-DZUVO_INPLACE=ON", "-DZUVO_TEST_MODULES=ON",
             "-DCMAKE_BUILD_TYPE=Release"],
            check=True, cwd=ROOT)
    targets = [] if args.target == "all" else ["--target", *args.target.split(",")]
    subprocess.run(["cmake", "--build", str(build), "-j", args.jobs, *targets], check=True, cwd=ROOT)


if __name__ == "__main__":
    main()
