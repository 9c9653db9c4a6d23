"""A short fuzz run over every built module: hostile arguments must never
crash the process, hang it or surface an internal error."""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CALLS = 3000


def test_short_fuzz_run_finds_no_crash_hang_or_internal_error():
    proc = subprocess.run(
        [sys.executable, str(ROOT / "tools" / "fuzz.py"), "--calls", str(CALLS), "--batch", str(CALLS // 2),
         "--jobs", "2", "--seed", "1", "--quiet"],
        capture_output=True, text=True, timeout=600, cwd=ROOT,
    )
    report, status = proc.stdout + proc.stderr, proc.returncode
    assert status == 0, report
    # A tool that quietly stopped calling would pass as well: most of the
    # calls asked for must have been made.
    made = int(re.search(r"; (\d+) calls in", report).group(1))
    assert made >= CALLS * 0.9, report
