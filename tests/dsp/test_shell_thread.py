"""The command thread runs the caller's command line on a thread of its own."""
import shlex
import sys
import threading

import pytest

from zuvo import zuvoDSP as dsp


def test_runs_the_command_line_on_its_own_thread(tmp_path):
    out = tmp_path / "out.txt"
    job = dsp.runCMD(f"echo started > {shlex.quote(str(out))} && echo done >> {shlex.quote(str(out))}")
    assert isinstance(job, threading.Thread) and type(job).__bases__ == (threading.Thread,)
    assert not job.daemon and not out.exists()
    job.start()
    job.join(10)
    assert not job.is_alive()
    assert out.read_text().split() == ["started", "done"]
    with pytest.raises(RuntimeError):
        job.start()


def test_failing_command_ends_the_thread_quietly(tmp_path):
    job = dsp.runCMD(f"{shlex.quote(sys.executable)} -c 'raise SystemExit(3)'")
    job.run()  # on the calling thread, status dropped
    job = dsp.runCMD("no-such-program-here 2>/dev/null")
    job.start()
    job.join(10)
    assert not job.is_alive()


def test_command_can_be_replaced_before_start(tmp_path):
    job = dsp.runCMD("false")
    job.cmd = f"touch {shlex.quote(str(tmp_path / 'x'))}"
    job.start()
    job.join(10)
    assert (tmp_path / "x").exists()
