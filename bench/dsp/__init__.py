"""Signal module benchmarks: each native kernel of zuvoDSP against the
strongest form a user would otherwise call (numpy, SciPy, PyWavelets).

A section module of this folder exposes `TITLE` and `cases(n)`, which yields
one `Case` per row for a size of `SIZES`; it may add `extra()` (rows that
take no size) and `all_cores()` (rows worth seeing with every core). Rows
run single-threaded on both sides (`bench.timing.single_threaded`), so a
ratio compares kernels, not core counts, and their rounds are spread over
PASSES passes of the whole run, more for a row whose passes' ratios lie
too far apart (where a pass's arrays happen to lie moves some kernels by
a third: the row then averages over more placements). `python -m
bench.dsp` runs every section; `python -m bench` reaches them through
`run` below, and `bench.threads` calls the zuvo side of the same cases.
"""
import importlib
import math
import pkgutil
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable

from bench.timing import MIN_ROUNDS, Pair, describe, header, limits_text, line, machine_limits, settle, single_threaded

SIZES = (1024, 4096, 65536)


@dataclass
class Case:
    name: str
    ours: Callable
    peer: Callable
    same: object = None  # see bench.timing.compare
    tol: float = 1e-9
    read: int = 0  # bytes one call has to read: its fraction of the read rate is printed
    fmas: int = 0  # multiply-adds of one call: its fraction of the multiply-add rate is printed
    peer_scale: float = 1.0  # the peer timed on a part of the work, scaled to all of it
    options: dict = field(default_factory=dict)  # passed on to compare (min_rounds, budget, ...)


PASSES = 3  # each single-threaded row is timed in this many passes over the run, on new inputs each
EXTRA_PASSES = 9  # passes more, on new inputs too, for the rows not steady yet (see Passes.wanted)
PASS_ERROR = 0.04  # the standard error of a ratio, judged from its passes, that a row takes more passes above


def pair(case):
    return Pair(case.ours, case.peer, same=case.same, tol=case.tol, **case.options)


def show(case, n, pair):
    res = pair.result()
    res.peer *= case.peer_scale
    res.ratio *= case.peer_scale
    line(case.name, n, res, limits_text(res.ours, case.read, case.fmas))
    return res


def time_case(case, n):
    return show(case, n, pair(case).measure().until_steady())


def sections():
    here = Path(__file__).parent
    for mod in sorted(pkgutil.iter_modules([str(here)]), key=lambda m: m.name):
        if not mod.name.startswith("_"):
            section = importlib.import_module(f"{__name__}.{mod.name}")
            if hasattr(section, "cases"):
                yield section


class Passes:
    """The single-threaded rows of every section, timed in passes that may
    be spread over a longer run: `python -m bench` puts them between its
    other modules, so each row's rounds come from the whole run's time
    rather than two minutes of it, and a slower phase of the host weighs
    on every row alike. `run` below makes them one after the other."""

    def __init__(self):
        self.pooled, self.alive, self.done = {}, [], 0

    def wanted(self):
        """More passes to make: the first PASSES, then extra ones while a
        row is not steady yet: its rounds too spread for their count, or
        its passes' ratios too far apart."""
        if self.done < PASSES:
            return True
        return self.done < PASSES + EXTRA_PASSES and any(self.unsteady(p) for *_, p in self.pooled.values())

    @staticmethod
    def unsteady(p):
        return p.wanted() or p.between() > PASS_ERROR

    def one(self):
        # Each pass lists the rows anew, with inputs of its own: the time of
        # a kernel depends by up to a third on where its arrays happen to
        # lie in memory, so one placement for all rounds would make that
        # luck the run's. The sections whose kernels stream their inputs
        # (fourier, lifting, generators) put them with bench.timing.placed,
        # 64-byte aligned in huge pages: a CFTPoint of 65536 took 10 or 15
        # us by the alignment of x alone, and the process drew which. Earlier
        # passes' inputs stay alive so that the allocator cannot hand the
        # same memory back. A row still not steady after the passes gets
        # further passes, on new inputs again, rather than more rounds on
        # the last placement.
        k = self.done
        with single_threaded():
            for s, section in enumerate(sections()):
                listed = [(n, case) for n in SIZES for case in section.cases(n)]
                listed += list(getattr(section, "extra", lambda: [])())
                self.alive.append(listed)
                for r, (n, case) in enumerate(listed):
                    first = self.pooled.get((s, r), (None,) * 4)[3]
                    if k < PASSES or first.between() > PASS_ERROR:
                        # A pass of its own weight: the passes' ratios are
                        # what the row averages over.
                        p = pair(case).measure(1 / PASSES)
                    elif first.wanted():
                        p = pair(case).measure(count=math.ceil(first.wanted() / (PASSES + EXTRA_PASSES - k)))
                    else:
                        continue
                    if first is None:
                        self.pooled[(s, r)] = (section, n, case, p)
                    else:
                        first.pool(p)
        self.done += 1

    def report(self):
        while self.wanted():
            self.one()
        with single_threaded() as cpu:
            lim = machine_limits()
        print(f"single-threaded on core {cpu} (zuvo and BLAS): memory read {lim['read'] / 1e9:.1f} GB/s, "
              f"multiply-add {lim['fma'] / 1e9:.1f} G/s; rounds from {self.done} passes on new inputs")
        describe()
        for s, section in enumerate(sections()):
            header(section.TITLE)
            for (t, _), (_, n, case, p) in self.pooled.items():
                if t == s:
                    show(case, n, p)
        self.alive.clear()
        threaded()


def threaded():
    """The rows of zuvo's threaded kernels on every core of the affinity."""
    rows = [(s, list(s.all_cores())) for s in sections() if hasattr(s, "all_cores")]
    if rows:
        describe()
        for section, cases in rows:
            # These ratios move with whatever else the host runs on the other
            # cores: the header says so, and the stability of repeated runs
            # is claimed for the single-threaded rows only.
            header(f"{section.TITLE}: every core of the affinity for zuvo, the peer as it comes "
                   "(depends on the machine's other load)")
            for n, case in cases:
                time_case(case, n)


def run():
    """Runs every section: single-threaded first, then the rows of zuvo's
    threaded kernels on every core of the affinity."""
    settle()
    Passes().report()


__all__ = ["SIZES", "Case", "MIN_ROUNDS", "Passes", "run", "sections"]
