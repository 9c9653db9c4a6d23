"""The one timing helper of every benchmark, the machine's limits and the
thread settings a run is made under.

`compare(ours, peer)` times two callables the same way everywhere:

- both are called once first (their results are compared then: within a
  stated tolerance, exactly, or the row says it is another computation);
- each side is then sized by batches of growing length, which also warms
  it: a timed sample is a batch of calls at least SAMPLE long, and the
  faster side's batch is also made at least a quarter of the slower side's
  sample (up to SAMPLE_MAX), so a 2 us call against a 0.4 s one is not
  one timer tick against a context switch;
- a round times both sides once, the side with more calls per sample split
  in two halves around the other's sample, so a drift of the machine's
  speed during the round weighs on both alike (two single calls alternate
  which goes first). A row gets its budget or at least MIN_ROUNDS rounds,
  whichever is longer: a slow call is never one or two lucky samples;
- the rounds may be made in several passes, each after one untimed round
  that puts back in the caches what other rows evicted, and pooled from
  several Pairs of the same row: bench/dsp spreads every row over the
  whole run and over several placements of its inputs in memory;
- the number of rounds follows the spread: after its budget a row keeps
  taking rounds until the standard error of its ratio (1.25 sigma /
  sqrt(rounds), sigma = IQR / 1.35) is at most STEADY_ERROR of it, up to
  ROUND_CAP rounds or STEADY_CAP seconds. A matplotlib row with an IQR of
  30 % needs about 50 rounds for that, a kernel row with 5 % its budget;
  a median of 9 such noisy rounds moved by more than 20 % from run to run;
- inputs whose time depends on where they lie can be given a stated
  placement with `placed`: 64-byte aligned in huge pages, at the same page
  offsets in every process (a CFTPoint of 65536 takes 10 or 15 us by the
  alignment of x alone);
- a module whose rows move between processes even when steady within one
  runs its rows in child processes (`in_processes`, PROCESSES unless it
  asks for more) and prints each ratio from the rounds of all of them,
  the row's name ending in "N processes";
- the process keeps the memory it frees (`keep_memory`): without that,
  whether a call's temporaries land on pages the allocator keeps or on
  pages it gave back to the kernel and must fault in again depends on
  what earlier rows freed, and on this virtual machine a page given back
  can also go back to the host: pywt.dwt at 65536 took 220 or 600 us by
  that alone. A call is timed as in a process that has run a while. The
  heap's next gigabyte is laid in huge pages from a huge page boundary on,
  so the temporaries of both sides lie in physically contiguous pages as
  placed inputs do, and a large one is not read through 4 KiB pages until
  the kernel's background collapse gets to it;
- each round holds a block of a random size, up to a mebibyte, on the
  heap while it runs, so that the arrays both sides allocate can lie
  somewhere else from round to round rather than where the row met them
  first;
- the ratio is the geometric mean of the per-round ratios (peer time /
  zuvo time, above 1: zuvo faster) and its spread the interquartile range
  of those ratios in percent of it. Not their median: the arrays a side
  allocates itself land where the allocator's state of that pass puts
  them, and pywt.dwt at 65536 runs at 200 or 415 us by that for a whole
  pass. The median of such a mix of two modes jumps to whichever mode had
  more passes; the mean weighs both by their share. Over the rounds of
  four pairs of runs it left 3 of 206 single-threaded ratios more than
  20 % apart where the median left 3 to 10.

A ratio from two runs of the same build moves by the error of its mean
and the machine's load, not by a lucky fastest call; that is why no row
keeps a minimum.
"""
import ctypes
import ctypes.util
import functools
import gc
import json
import math
import mmap
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager
from dataclasses import dataclass, field

import numpy as np

SAMPLE = 5e-3  # seconds a timed sample (a batch of calls) lasts at least
SAMPLE_MAX = 0.1  # the longest batch the faster side is stretched to
BUDGET = 0.6  # seconds a row takes, both sides, after warm-up, unless MIN_ROUNDS take longer
MIN_ROUNDS, MAX_ROUNDS = 9, 61
# A row whose ratio is still this uncertain after its budget (the standard
# error of the median, relative to it) takes more rounds, up to ROUND_CAP
# rounds or STEADY_CAP seconds of timed rounds (as the rounds so far take
# them), whichever comes first.
STEADY_ERROR = 0.04
ROUND_CAP, STEADY_CAP = 241, 12.0


@dataclass
class Result:
    ours: float  # median seconds of one zuvo call
    peer: float  # median seconds of one peer call
    ratio: float  # geometric mean of the per-round ratios peer / zuvo
    spread: float  # interquartile range of those ratios, percent of the ratio
    rounds: int
    check: str  # how the two results compared
    times: tuple = field(default=((), ()), repr=False)  # the per-round seconds of zuvo and of the peer


def deviation(a, b):
    """Largest difference of two results relative to the largest magnitude
    of the peer's: results are numbers, arrays or (nested) tuples of them."""
    if isinstance(a, (tuple, list)) and isinstance(b, (tuple, list)) and len(a) != len(b):
        return math.inf
    if isinstance(a, (tuple, list)) and not isinstance(a[0] if a else 0, str):
        return max((deviation(u, v) for u, v in zip(a, b)), default=0.0)
    a, b = np.asarray(a), np.asarray(b)
    if a.shape != b.shape:
        return math.inf
    if a.size == 0:
        return 0.0
    if a.dtype.kind in "USO":
        return 0.0 if np.array_equal(a, b) else math.inf
    scale = float(np.max(np.abs(b))) or 1.0
    return float(np.max(np.abs(a - b))) / scale


def verdict(ra, rb, same, tol):
    """The check column: 'same <= tol' when the results agree, 'DIFFERENT'
    with the deviation when they do not (a fault of the benchmark or of the
    build), or the reason the two sides compute different things."""
    if isinstance(same, str):
        return same
    dev = same(ra, rb) if callable(same) else deviation(ra, rb)
    if dev <= tol:
        return "exact" if tol == 0 else f"same <= {tol:.0e}"
    return f"DIFFERENT ({dev:.1e} > {tol:.0e})"


def _batch(seconds, target):
    return max(1, min(1000000, math.ceil(target / max(seconds, 1e-9))))


def _first(fn):
    t0 = time.perf_counter()
    result = fn()
    return result, time.perf_counter() - t0


def _per_call(fn, first, after, batch):
    """Seconds of one warm call: a call long enough to be a sample by itself
    is sized by its first run; a short one by batches growing until one
    lasts a millisecond, the shortest the clock and the loop do not
    distort."""
    if first > 10 * SAMPLE:
        return first
    if batch:
        return _sample(fn, batch, after)
    k = 1
    while True:
        t = _sample(fn, k, after)
        if k * t >= 1e-3 or k >= 1000000:
            return t
        k *= 4


def _sample(fn, k, after):
    t0 = time.perf_counter()
    for _ in range(k):
        fn()
    t = (time.perf_counter() - t0) / k
    if after:
        after()
    return t


@functools.cache
def keep_memory():
    """Makes glibc's allocator keep what is freed: no trimming of the heap's
    top and no separate mappings for large blocks, which would be unmapped
    on free and faulted in anew on the next call; and lays the heap's next
    gigabyte in huge pages (`_huge_heap`). Once per process; the first Pair
    calls it, so every row is timed so. Returns what the run is made under,
    for its header."""
    try:
        libc = ctypes.CDLL(ctypes.util.find_library("c"))
        # M_TRIM_THRESHOLD, M_MMAP_MAX of <malloc.h>
        ok = bool(libc.mallopt(-1, 2**31 - 1)) and bool(libc.mallopt(-4, 0))
        huge = ok and _huge_heap(libc)
    except (OSError, AttributeError):
        ok = huge = False
    if not ok:
        return "allocator as it comes"
    return "freed memory kept by the allocator" + (", heap in huge pages" if huge else "")


# Bytes of the heap laid in huge pages: under half of the trim threshold, so
# freeing it does not trim it; a block as large again freed above it would
# (machine_limits' gigabyte, after the single-threaded rows).
HEAP = 1 << 30
_kept = []


def _huge_heap(libc):
    """Lays the next HEAP bytes of the heap in transparent huge pages from
    a huge page boundary on. The arrays both sides allocate then lie in
    physically contiguous 2 MiB pages: the cache sets they map to follow
    from their addresses, as those of `placed` inputs do, and a large
    array is not read through 4 KiB pages until the kernel's background
    collapse reaches it (a million-sample row drifted by a fifth within a
    run by that). Pages are still only taken when first touched."""
    libc.malloc.restype = ctypes.c_void_p
    libc.malloc.argtypes = [ctypes.c_size_t]
    libc.free.argtypes = [ctypes.c_void_p]
    libc.madvise.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
    top = libc.malloc(HEAP)  # larger than any free block: carved from the top of the heap
    if not top:
        return False
    libc.free(top)
    # A block kept for good, ending where the next block's data starts on a
    # huge page boundary; glibc's chunk header is 16 bytes.
    filler = libc.malloc(-(top - 16) % HUGE + HUGE - 32)
    if filler != top:  # served from a free block elsewhere: the heap is left as it is
        libc.free(filler)
        return False
    _kept.append(filler)
    block = libc.malloc(HEAP)
    ok = bool(block) and block % HUGE == 0 and libc.madvise(block, HEAP, 14) == 0  # MADV_HUGEPAGE
    libc.free(block)
    return ok


DITHER = 1 << 17  # the largest block held on the heap during a round, in float64s (1 MiB)
_dither = np.random.default_rng()


class Pair:
    """ours() against peer(), timed in one or more passes whose rounds are
    pooled (see the module's opening; `compare` is the one-pass form).
    same: None to compare numerically within tol (relative to the peer's
    largest value), a callable (ours_result, peer_result) -> deviation, or a
    text that names the different computation. batch fixes the calls per
    sample (1 for calls that leave state, such as canvas items, that `after`
    clears untimed). prepare maps each side's first result before the
    comparison."""

    def __init__(self, ours, peer, *, same=None, tol=1e-9, budget=BUDGET, min_rounds=MIN_ROUNDS, batch=None,
                 after=None, prepare=None):
        keep_memory()
        self.ours, self.peer, self.after = ours, peer, after
        ra, ta = _first(ours)
        rb, tb = _first(peer)
        if prepare:
            ra, rb = prepare(ra), prepare(rb)
        if after:
            after()
        self.check = verdict(ra, rb, same, tol)
        del ra, rb
        ta, tb = _per_call(ours, ta, after, batch), _per_call(peer, tb, after, batch)
        target = max(SAMPLE, min(SAMPLE_MAX, max(ta, tb) / 4))
        self.ka, self.kb = batch or _batch(ta, target), batch or _batch(tb, target)
        self.round = self.ka * ta + self.kb * tb
        self.rounds = max(min_rounds, min(MAX_ROUNDS, int(budget / max(self.round, 1e-9))))
        # The side with more calls per sample is split around the other's
        # sample: a drift of the machine's speed during the round then
        # weighs on both sides alike.
        self.split = "peer" if self.kb >= max(2, self.ka) else "ours" if self.ka >= 2 else None
        self.a, self.b = [], []
        self.cuts = []  # where the rounds of each pooled pass begin, after the first

    def measure(self, share=1.0, count=None):
        """Runs a `share` of the row's rounds (at least one), or `count`
        rounds, after one untimed round, which puts back in the caches what
        the rows timed in between have evicted."""
        if count is None:
            count = min(self.rounds - len(self.a), max(1, math.ceil(self.rounds * share - 1e-9)))
        return self._rounds(count)

    def error(self):
        """The standard error of the ratio relative to it, taken as that of
        the median (robust to a few wild rounds): for a
        spread near a normal one, 1.25 sigma / sqrt(n), sigma from the
        interquartile range (1.35 sigma)."""
        n = len(self.a)
        if n < 4:
            return math.inf
        q1, q2, q3 = statistics.quantiles([q / p for p, q in zip(self.a, self.b)], n=4)
        return 1.25 * (q3 - q1) / 1.35 / math.sqrt(n) / q2

    def wanted(self):
        """The rounds more that the spread so far asks for to make the
        median steady (0 once it is, or once the caps are reached): at least
        a quarter of those taken, as an early spread is itself uncertain."""
        n = len(self.a)
        left = min(ROUND_CAP - n, math.ceil((STEADY_CAP - n * self.round) / max(self.round, 1e-9)))
        if left <= 0 or self.error() <= STEADY_ERROR:
            return 0
        need = math.ceil(n * (self.error() / STEADY_ERROR) ** 2) if n >= 4 else n + 4
        return max(1, min(left, max(need - n, math.ceil(n / 4), 2)))

    def until_steady(self):
        """A noisy row keeps taking rounds until its median is steady; a
        steady row costs nothing more."""
        while todo := self.wanted():
            self._rounds(todo)
        return self

    def _rounds(self, todo):
        ours, peer, after, ka, kb = self.ours, self.peer, self.after, self.ka, self.kb
        enabled = gc.isenabled()
        gc.collect()
        gc.disable()
        try:
            _sample(ours, ka, after)
            _sample(peer, kb, after)
            for r in range(len(self.a), len(self.a) + todo):
                # A block of a new size held on the heap for the round, so
                # that the arrays both sides allocate can land elsewhere
                # from round to round. Where a pass's inputs lie still sets
                # some rows for the whole pass (a Haar inverse of 65536
                # takes 12 or 17 us by it): the passes average over that.
                hold = np.empty(int(_dither.integers(0, DITHER)))
                if self.split == "peer":
                    h = kb // 2
                    t = _sample(peer, h, after) * h
                    self.a.append(_sample(ours, ka, after))
                    self.b.append((t + _sample(peer, kb - h, after) * (kb - h)) / kb)
                elif self.split == "ours":
                    h = ka // 2
                    t = _sample(ours, h, after) * h
                    self.b.append(_sample(peer, kb, after))
                    self.a.append((t + _sample(ours, ka - h, after) * (ka - h)) / ka)
                elif r % 2:
                    self.b.append(_sample(peer, kb, after))
                    self.a.append(_sample(ours, ka, after))
                else:
                    self.a.append(_sample(ours, ka, after))
                    self.b.append(_sample(peer, kb, after))
        finally:
            if enabled:
                gc.enable()
        # What a round takes, from the rounds themselves: the first call,
        # which sized it, may have been cold (a 120 MB result faulted in), and
        # a row would stop short of its time cap by it.
        if self.a:
            self.round = statistics.median(self.a) * self.ka + statistics.median(self.b) * self.kb
        return self

    def pool(self, other):
        """Adds the rounds of the same row timed on other inputs."""
        self.cuts.append(len(self.a))
        self.a += other.a
        self.b += other.b
        if other.check != self.check and other.check.startswith("DIFFERENT"):
            self.check = other.check

    def between(self):
        """The standard error of the ratio judged from how far the pooled
        passes' own ratios lie apart (infinite before three): the luck of
        where a pass's inputs and temporaries lie shows here and not in the
        spread of its rounds. Relative to the ratio, like `error`."""
        bounds = [0, *self.cuts, len(self.a)]
        logs = [statistics.fmean(math.log(q / p) for p, q in zip(self.a[i:j], self.b[i:j]))
                for i, j in zip(bounds, bounds[1:]) if j > i]
        return statistics.stdev(logs) / math.sqrt(len(logs)) if len(logs) >= 3 else math.inf

    def result(self):
        return summary(self.a, self.b, self.check)


def summary(a, b, check):
    """The Result of rounds that took a (zuvo) and b (peer) seconds."""
    ratios = [q / p for p, q in zip(a, b)]
    ratio = statistics.geometric_mean(ratios)
    q1, _, q3 = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else (ratio, ratio, ratio)
    return Result(statistics.median(a), statistics.median(b), ratio, 100 * (q3 - q1) / ratio, len(ratios), check,
                  (tuple(a), tuple(b)))


def compare(ours, peer, **options):
    """Times ours() against peer() in one pass, made longer until the row is
    steady: see Pair for the options."""
    return Pair(ours, peer, **options).measure().until_steady().result()


def settle(seconds=1.0):
    """Keeps the current core busy for `seconds`, so that the first rows do
    not run while the host still raises its clock or moves the vCPU."""
    v = np.ones(4096)
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        np.dot(v, v)


# -- placement ----------------------------------------------------------------

HUGE = 2 << 20  # a huge page: physically contiguous, so its cache sets are the same in every process
ARENA = 32 << 20
_arenas = []  # [mmap, numpy view of it, first free byte, arrays placed], the last one in use


def placed(a):
    """A copy of `a` at a stated placement: in an arena of 2 MiB pages the
    kernel is asked to back by huge pages (transparent huge pages in madvise
    mode), each array starting at a page boundary plus 64 bytes times its
    count modulo 64. The time of a kernel that streams an array through the
    cache depends on the cache sets its physical pages map to; with 4 KiB
    pages that is the luck of the process, with a huge page it is the
    offset in it, which is the same in every run that places the same
    arrays in the same order."""
    a = np.asarray(a)
    size = max(a.nbytes, 1)
    if not _arenas or _arenas[-1][2] + size + 4096 > len(_arenas[-1][1]):
        length = max(ARENA, size + 4096 + HUGE)
        mm = mmap.mmap(-1, length + HUGE, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
        raw = np.frombuffer(mm, dtype=np.uint8)
        start = -raw.ctypes.data % HUGE
        if hasattr(mmap, "MADV_HUGEPAGE"):
            mm.madvise(mmap.MADV_HUGEPAGE, start, length)
        _arenas.append([mm, raw[start:start + length], 0, 0])
    arena = _arenas[-1]
    at = -(-arena[2] // 4096) * 4096 + 64 * (arena[3] % 64)
    arena[2], arena[3] = at + size, arena[3] + 1
    out = arena[1][at:at + a.nbytes].view(a.dtype).reshape(a.shape)
    out[...] = a
    return out


# -- printing -----------------------------------------------------------------

def ms(seconds):
    return f"{seconds * 1e3:.4f}" if seconds < 1e-3 else f"{seconds * 1e3:.3f}" if seconds < 1 else f"{seconds * 1e3:.0f}"


def header(title):
    print(f"-- {title}")
    print(f"{'case':<40}{'N':>7}{'zuvo ms':>11}{'peer ms':>11}{'ratio':>9}{'+-%':>6}  {'results':<30}limits")


def line(case, n, res, limits=""):
    """One result line; ratio = peer time / zuvo time (above 1: zuvo faster).
    In a child of `in_processes` the row's rounds go to the parent instead,
    and the line is left for it to print."""
    rows = os.environ.get(CHILD)
    if rows:
        with open(rows, "a", encoding="utf-8") as f:
            f.write(json.dumps([case, str(n), list(res.times[0]), list(res.times[1]), res.check, limits]) + "\n")
        print(ROW_MARK)
        return
    print(f"{case:<38}  {n:>7}{ms(res.ours):>11}{ms(res.peer):>11} {res.ratio:>7.3g}x{res.spread:>5.0f}%  "
          f"{res.check:<30}{limits}".rstrip())


# -- rows pooled from child processes ----------------------------------------

CHILD = "ZUVO_BENCH_ROWS"  # in a child of in_processes: the file its rows' rounds go to
ROW_MARK = "\0row"
PROCESSES = 2


def in_processes(module, processes=PROCESSES):
    """Runs `module` (python -m) in `processes` child processes, one after the
    other, and prints the first one's output with every row's ratio taken
    from the rounds of all of them; the row's name says so. For the rows
    whose ratio moves with the process they run in (where the allocator put
    the interpreter's objects, what the host gave the process) even when
    they are steady within it. Returns False in a child, which then runs
    its rows itself:

        def run():
            if in_processes(__name__):
                return
            ...
    """
    if os.environ.get(CHILD):
        return False
    if module == "__main__":  # the module was run with -m itself
        module = sys.modules["__main__"].__spec__.name
    sys.stdout.flush()
    outputs, rows = [], []
    for _ in range(processes):
        with tempfile.NamedTemporaryFile("r", suffix=".rows", encoding="utf-8") as f:
            done = subprocess.run([sys.executable, "-m", module], env={**os.environ, CHILD: f.name},
                                  stdout=subprocess.PIPE, text=True, check=True)
            outputs.append(done.stdout)
            rows.append([json.loads(text) for text in f])
    pooled = iter(zip(*rows))
    for text in outputs[0].splitlines():
        if text != ROW_MARK:
            print(text)
            continue
        same = next(pooled)
        case, n, _, _, check, limits = same[0]
        check = next((r[4] for r in same if r[4].startswith("DIFFERENT")), check)
        res = summary([t for r in same for t in r[2]], [t for r in same for t in r[3]], check)
        line(f"{case}, {len(same)} processes", n, res, limits)
    return True


# -- machine limits -----------------------------------------------------------

_limits = {}


def _median_time(fn, repeats):
    fn()
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def machine_limits():
    """Memory read rate (bytes/s, one thread, an array far larger than the
    last-level cache) and multiply-add rate (per second, one thread, a
    matrix product that stays in cache), measured once per process under
    the thread settings of the caller."""
    if not _limits:
        big = np.full(1 << 27, 1.0)  # 1 GiB
        read = min(_median_time(lambda: np.dot(big, big), 5), _median_time(big.sum, 5))
        del big
        m = 384
        u, v = np.ones((m, m)), np.ones((m, m))
        fma = _median_time(lambda: u @ v, 9)
        _limits.update(read=8 * (1 << 27) / read, fma=m**3 / fma)
    return _limits


def limits_text(seconds, read_bytes=0, fmas=0):
    """The fractions of the machine's limits a call of `seconds` reaches."""
    lim = machine_limits()
    parts = []
    if read_bytes:
        parts.append(f"{read_bytes / seconds / 1e9:.1f} GB/s = {read_bytes / seconds / lim['read']:.0%} of read")
    if fmas:
        parts.append(f"{fmas / seconds / 1e9:.2f} G madd/s = {fmas / seconds / lim['fma']:.0%} of madd")
    return ", ".join(parts)


# -- threads --------------------------------------------------------------------

def blas_threads():
    try:
        from threadpoolctl import threadpool_info
    except ImportError:
        return os.environ.get("OPENBLAS_NUM_THREADS") or os.environ.get("OMP_NUM_THREADS") or "unknown"
    return ", ".join(f"{i['internal_api']} {i['num_threads']}" for i in threadpool_info()) or "none loaded"


@contextmanager
def single_threaded(cpu=None):
    """Both sides on one thread: the calling thread on one core (zuvo's
    kernels size their threads from this affinity) and numpy's BLAS limited
    to one thread. The core is ZUVO_BENCH_CPU, else the highest of the
    current affinity, away from core 0 where the system's own work lands."""
    before = os.sched_getaffinity(0)
    cpu = int(os.environ.get("ZUVO_BENCH_CPU", max(before))) if cpu is None else cpu
    os.sched_setaffinity(0, {cpu})
    try:
        from threadpoolctl import threadpool_limits
    except ImportError:
        limit = None
    else:
        limit = threadpool_limits(1)
    try:
        yield cpu
    finally:
        if limit is not None:
            limit.restore_original_limits()
        os.sched_setaffinity(0, before)


def describe():
    """The settings a run is made under: versions of zuvo's peers, cores,
    threads."""
    import numpy
    versions = [f"numpy {numpy.__version__}"]
    for name in ("scipy", "pywt", "matplotlib"):
        try:
            versions.append(f"{name} {__import__(name).__version__}")
        except ImportError:
            pass
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    affinity = len(os.sched_getaffinity(0))
    print(f"machine: {cpu}, {os.cpu_count()} cores, Python {platform.python_version()}; peers: {', '.join(versions)}")
    print(f"threads: CPU affinity {affinity} cores, zuvo kernels up to {affinity}, BLAS {blas_threads()}; "
          f"{keep_memory()}")
