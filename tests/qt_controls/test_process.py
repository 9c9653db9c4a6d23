"""ZuQProcess with real programs under a running Qt event loop."""
import ast
import sys
import textwrap

import pytest
from PyQt5 import sip
from PyQt5.QtCore import QByteArray, QCoreApplication, QEvent, QEventLoop, QTimer

import zuvo.zuvoQTControlls as zu


def program(tmp_path, body, name="prog.py"):
    """An executable script that this interpreter runs."""
    path = tmp_path / name
    path.write_text(f"#!{sys.executable}\nimport sys, time\n" + textwrap.dedent(body))
    path.chmod(0o755)
    return str(path)


def spin(done, timeout=10.0):
    """Runs the event loop until done() holds."""
    loop = QEventLoop()
    poll = QTimer()
    poll.timeout.connect(lambda: done() and loop.quit())
    poll.start(5)
    QTimer.singleShot(int(timeout * 1000), loop.quit)
    loop.exec_()
    poll.stop()
    assert done()


@pytest.fixture
def run(qapp):
    """A runner whose printed texts and delivered payloads are recorded."""
    runner = zu.ZuQProcess()
    runner.lines, runner.out = [], []
    runner.message = runner.lines.append
    runner.addCallBackString(runner.out.append)
    return runner


def finished(runner):
    return lambda: runner.lines[-1:] == ["Process finished."]


def test_output_bytes_reach_consumers_unchanged_and_error_text_is_printed(run, tmp_path, hook_errors):
    data = bytes(range(256)) + b"line\r\nlast"
    run.start_process(program(tmp_path, f"""
        sys.stdout.buffer.write({data!r}); sys.stdout.flush()
        sys.stderr.buffer.write(b"warn \\xc3\\xa9\\n"); sys.stderr.flush()
        time.sleep(0.1)
        sys.stderr.buffer.write(b"bad \\xff\\xfe end"); sys.stderr.flush()
        """), "")
    spin(finished(run))
    assert all(isinstance(chunk, QByteArray) for chunk in run.out)
    assert b"".join(bytes(chunk) for chunk in run.out) == data
    assert run.lines[0] == "Start process"
    assert "".join(run.lines[1:-1]) == "warn \u00e9\nbad \ufffd\ufffd end"
    assert run.p is None and hook_errors == []


@pytest.mark.parametrize("argument", ["a b  c", "", "$HOME; echo x > y", "'quoted' \"twice\" \\ \u00e9"])
def test_the_argument_reaches_the_program_as_one_argument(run, tmp_path, argument):
    run.start_process(program(tmp_path, "print(repr(sys.argv[1:]))"), argument)
    spin(finished(run))
    assert ast.literal_eval(b"".join(bytes(p) for p in run.out).decode()) == [argument]


def test_a_second_start_while_running_is_ignored_and_a_start_after_the_end_runs(run, tmp_path):
    slow = program(tmp_path, "time.sleep(0.3); print('first')", "slow.py")
    other = program(tmp_path, "print('second')", "other.py")
    run.start_process(slow, "")
    running = run.p
    run.start_process(other, "")
    assert run.lines == ["Start process"] and run.p is running
    run.handle_stderr()  # nothing to read: an empty line
    assert run.lines == ["Start process", ""]
    spin(finished(run))
    run.start_process(other, "")
    spin(lambda: run.lines.count("Process finished.") == 2)
    assert b"".join(bytes(p) for p in run.out).split() == [b"first", b"second"]


def test_the_process_object_outlives_its_own_finished_signal(run, tmp_path):
    run.start_process(program(tmp_path, "print('x')"), "")
    process = run.p
    deleted_at_end = []
    run.message = lambda s: s == "Process finished." and deleted_at_end.append(sip.isdeleted(process))
    spin(lambda: run.p is None)
    assert deleted_at_end == [False]
    QCoreApplication.sendPostedEvents(None, QEvent.DeferredDelete)
    assert sip.isdeleted(process)


def test_a_program_that_cannot_start_leaves_the_runner_ready_for_the_next(run, tmp_path, hook_errors):
    run.start_process(str(tmp_path / "missing"), "x")
    spin(lambda: run.p is None)
    assert run.lines == ["Start process"]
    run.start_process(program(tmp_path, "print('ran')"), "")
    spin(finished(run))
    assert bytes(run.out[0]).strip() == b"ran" and hook_errors == []


@pytest.mark.parametrize("args, kind, text", [
    ((5, "x"), TypeError, "ZuQProcess.start_process: mRunFile must be a text, got 5"),
    (("prog", ["a", "b"]), TypeError, "ZuQProcess.start_process: mOrder must be a text, got ['a', 'b']"),
    (("prog", "a\0b"), ValueError, "ZuQProcess.start_process: mOrder must hold no NUL character, got 'a\\x00b'"),
])
def test_refused_arguments_leave_the_runner_idle(run, args, kind, text):
    with pytest.raises(kind) as e:
        run.start_process(*args)
    assert str(e.value) == text
    assert run.p is None and run.lines == []


def test_a_failing_consumer_is_reported_and_the_runner_goes_on(run, tmp_path, hook_errors):
    def broken(data):
        raise KeyError("consumer")

    run.callBack.insert(0, broken)
    run.start_process(program(tmp_path, "print('x')"), "")
    spin(finished(run))
    assert [type(e) for e in hook_errors] == [KeyError] * len(hook_errors) and hook_errors
    assert run.out == [] and run.p is None
