"""With the CPU affinity set to one core, does any zuvoDSP call of the
benchmarks start a worker thread? A kernel that sizes its threads from the
number of cores instead of the affinity starts them anyway, and they then
only take turns on the one core.

A child process pinned to the core (before numpy is imported, as
`taskset -c 0` would) calls the zuvo side of every bench/dsp case twice
over:

- once alone, comparing the process's CPU time with the calling thread's:
  CPU time spent off the calling thread is work of other threads, short-lived
  ones included;
- once with a sampler thread that lists /proc/self/task during the calls:
  more tasks than before the calls (the sampler counted) are threads
  started by the call.

Run: .venv/bin/python -m bench.threads [core]   (default core 0)
"""
import json
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LONG = 0.3  # a call longer than this is made once per pass


def tasks():
    return len(os.listdir("/proc/self/task"))


def calls():
    from bench.dsp import SIZES, sections

    done = set()
    for section in sections():
        rows = [(n, case) for n in SIZES for case in section.cases(n)]
        for n, case in rows + list(getattr(section, "extra", lambda: [])()):
            # Rows that time one call against several peers are one call here.
            name = f"{case.name.split(' vs ')[0]} N={n}"
            if name not in done:
                done.add(name)
                yield name, case.ours


def child():
    import numpy  # noqa: F401  (its BLAS threads exist before the baseline)

    results = []
    for name, fn in calls():
        t0 = time.perf_counter()
        p0, c0 = time.process_time(), time.thread_time()
        fn()
        p1, c1 = time.process_time(), time.thread_time()
        repeats = 1 if time.perf_counter() - t0 > LONG else 3
        off, total = p1 - p0 - (c1 - c0), p1 - p0
        for _ in range(repeats - 1):
            p0, c0 = time.process_time(), time.thread_time()
            fn()
            p1, c1 = time.process_time(), time.thread_time()
            off, total = off + p1 - p0 - (c1 - c0), total + p1 - p0
        seen, stop = [tasks()], threading.Event()

        def sample():
            while not stop.is_set():
                seen.append(tasks())

        sampler = threading.Thread(target=sample)
        sampler.start()
        while len(seen) < 3:  # the sampler itself counted
            time.sleep(0.001)
        base = max(seen)
        for _ in range(repeats):
            fn()
        stop.set()
        sampler.join()
        results.append({"call": name, "extra_tasks": max(seen) - base, "off_cpu": off, "cpu": total})
    print(json.dumps(results))


def run(core=0):
    proc = subprocess.run([sys.executable, "-m", "bench.threads", "--child"], cwd=ROOT, capture_output=True, text=True,
                          preexec_fn=lambda: os.sched_setaffinity(0, {core}), timeout=300)
    if proc.returncode != 0:
        raise RuntimeError(f"the pinned child failed:\n{proc.stderr}")
    results = json.loads(proc.stdout.strip().splitlines()[-1])
    # Off-thread CPU below 2% of the call's (and 1 ms) is the clock's and the
    # interpreter's own noise.
    started = [r for r in results if r["extra_tasks"] > 0 or r["off_cpu"] > max(1e-3, 0.02 * r["cpu"])]
    print(f"affinity one core ({core}): {len(results)} zuvoDSP calls, {len(started)} started worker threads")
    for r in started:
        print(f"  {r['call']:<50} {r['extra_tasks']:>2} extra threads seen, "
              f"{r['off_cpu'] / max(r['cpu'], 1e-9):.0%} of the CPU time off the calling thread")
    return not started


if __name__ == "__main__":
    if sys.argv[1:] == ["--child"]:
        child()
    else:
        sys.exit(0 if run(int(sys.argv[1]) if len(sys.argv) > 1 else 0) else 1)
