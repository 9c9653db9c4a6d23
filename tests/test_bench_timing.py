"""The benchmark helpers whose faults would not show as an error but as
ratios that wander or rows that vanish from the agreement check."""
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

from bench import _agree, timing
from bench.dsp import PASS_ERROR


def pair_with(ratios, seconds_per_round=1e-3):
    """A row whose rounds so far gave these peer / zuvo ratios."""
    p = timing.Pair(lambda: 1, lambda: 1, batch=1)
    p.a, p.b, p.round = [1.0] * len(ratios), list(ratios), seconds_per_round
    return p


@pytest.mark.parametrize("ratios, round_s, more", [
    ([2.0, 2.02, 1.98, 2.01, 1.99, 2.0, 2.0, 2.01, 1.99], 1e-3, False),  # steady: no more rounds
    ([1.0, 1.6, 0.7, 1.3, 0.8, 1.5, 0.9, 1.2, 1.1], 1e-3, True),  # IQR of about 40 %: more
    ([1.0, 1.6, 0.7, 1.3] * (timing.ROUND_CAP // 4 + 1), 1e-6, False),  # at the cap of rounds
    ([1.0, 1.6, 0.7, 1.3, 0.8, 1.5, 0.9, 1.2, 1.1], timing.STEADY_CAP / 9, False),  # at the cap of time
])
def test_a_row_asks_for_rounds_only_while_its_median_is_unsteady(ratios, round_s, more):
    assert bool(pair_with(ratios, round_s).wanted()) is more


def test_a_noisy_row_takes_rounds_until_its_median_is_steady_or_capped():
    rng = np.random.default_rng(0)
    noisy = pair_with(1.0 + 0.4 * rng.standard_normal(9))

    def rounds(todo):  # each round a ratio drawn with a spread of 40 %
        noisy.a += [1.0] * todo
        noisy.b += list(1.0 + 0.4 * rng.standard_normal(todo))

    noisy._rounds = rounds
    noisy.until_steady()
    assert len(noisy.a) > 9
    assert noisy.error() <= timing.STEADY_ERROR or len(noisy.a) >= timing.ROUND_CAP


@pytest.mark.parametrize("passes, wide", [
    ([[2.0, 2.02, 1.98], [2.01, 1.99, 2.0], [2.0, 2.01, 1.99]], False),  # passes agree
    ([[2.0, 2.02, 1.98], [1.2, 1.21, 1.19], [2.0, 2.01, 1.99]], True),  # one placement a third slower
    ([[2.0, 2.02, 1.98], [1.2, 1.21, 1.19]], True),  # two passes cannot tell yet
])
def test_a_row_whose_passes_disagree_asks_for_more_passes(passes, wide):
    row = pair_with(passes[0])
    for ratios in passes[1:]:
        row.pool(pair_with(ratios))
    assert len(row.a) == sum(map(len, passes))
    assert (row.between() > PASS_ERROR) is wide


def test_placed_copies_sit_at_the_same_page_offsets_in_every_process():
    arrays = [np.arange(n, dtype=float) for n in (1000, 65536, 3)] + [np.ones((4, 5), dtype=np.int32)]
    copies = [timing.placed(a) for a in arrays]
    for a, c in zip(arrays, copies):
        assert c.dtype == a.dtype and c.shape == a.shape and np.array_equal(a, c)
    offsets = [c.ctypes.data % 4096 for c in copies]
    assert all(o % 64 == 0 for o in offsets) and len(set(offsets)) == len(offsets)
    spans = sorted((c.ctypes.data, c.ctypes.data + c.nbytes) for c in copies)
    assert all(end <= start for (_, end), (start, _) in zip(spans, spans[1:]))


def test_the_agreement_check_pairs_an_indented_case_by_its_name(tmp_path):
    text = ("-- vibration model\n"
            "case                                          N    zuvo ms    peer ms    ratio   +-%\n"
            "freq_response vs numpy direct solve           3     0.3205      1.575    4.94x    3%  same\n"
            "  the same on one core                        3     0.3737      1.467    3.96x   11%  same\n"
            "  the same on one core                       30     66.899    193.611    2.91x   29%  same\n")
    path = tmp_path / "run.txt"
    path.write_text(text, encoding="utf-8")
    keys = {k[1:]: v[0] for k, v in _agree.rows(path).items()}
    assert keys == {("freq_response vs numpy direct solve", "3"): 4.94, ("the same on one core", "3"): 3.96,
                    ("the same on one core", "30"): 2.91}


def test_rows_run_in_child_processes_are_printed_once_with_the_rounds_of_all(tmp_path, monkeypatch, capsys):
    (tmp_path / "tiny_rows.py").write_text(
        "from bench.timing import Result, header, in_processes, line\n"
        "def run():\n"
        "    if in_processes(__name__):\n"
        "        return\n"
        "    header('tiny')\n"
        "    for n in (1, 2):\n"
        "        line('row', n, Result(1, 2, 2.0, 0, 3, 'exact', ((1.0, 1.0, 1.0), (2.0, 2.0, 2.0 * n))))\n"
        "    print('a note')\n"
        "if __name__ == '__main__':\n"
        "    run()\n", encoding="utf-8")
    root = str(Path(timing.__file__).parents[1])
    monkeypatch.setenv("PYTHONPATH", f"{tmp_path}:{root}")
    monkeypatch.delenv(timing.CHILD, raising=False)
    assert timing.in_processes("tiny_rows") is True
    out = capsys.readouterr().out.splitlines()
    assert out[0] == "-- tiny" and out[-1] == "a note" and len(out) == 5
    assert [l.split()[:4] for l in out[2:4]] == [["row,", "2", "processes", "1"], ["row,", "2", "processes", "2"]]
    # the geometric mean of six ratios: 2, 2 and 4 in each process for the second
    assert " 2x " in out[2] and " 2.52x " in out[3]


def test_a_timed_process_keeps_the_memory_it_frees():
    # Run apart: the allocator's setting lasts for the whole process.
    code = """if True:
        import resource, numpy as np
        from bench import timing
        print(timing.keep_memory())
        np.ones(5 << 20).sum()  # 40 MB: mapped apart and unmapped on free by default
        before = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
        for _ in range(3):
            np.ones(5 << 20).sum()
        print(resource.getrusage(resource.RUSAGE_SELF).ru_minflt - before)
        keep = [np.ones(1 << 17) for _ in range(40)]  # 1 MB each: too small for numpy to ask for huge pages
        heap = open("/proc/self/smaps").read().split("[heap]")[1:]
        print(sum(int(m.split("AnonHugePages:")[1].split()[0]) for m in heap))
    """
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True,
                          cwd=Path(__file__).resolve().parents[1])
    said, faults, huge_kb = done.stdout.split("\n")[:3]
    assert said.startswith("freed memory kept by the allocator")
    assert int(faults) < 5
    thp = Path("/sys/kernel/mm/transparent_hugepage/enabled")
    if thp.exists() and "[never]" not in thp.read_text():
        # the arrays allocated since lie in huge pages, small ones too
        assert said.endswith(", heap in huge pages") and int(huge_kb) >= 30 << 10
