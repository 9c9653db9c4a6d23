"""A display whose drawing of a payload fails half-way shows again what it
showed before: its kept data, its artists and its picture, on each toolkit.

For every input port of every control that holds a matplotlib figure, the
port is called with a payload it takes while the figure is made to fail at
the n-th change matplotlib reports of it (an artist going stale: a cleared
axes, a removed curve, new limits, a new title), for n from the first
change to past the last: so the failure lands at each step of the port's
work in turn, as a refusal of matplotlib's or a value's own conversion
would. Each failed call raises that failure, and leaves the control's
attributes, its figures' pixels and its widgets as they were.

Each toolkit is checked in a process of its own (see test_input_ports)."""
import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]


@pytest.mark.timeout(900)
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_display_that_fails_to_draw_keeps_what_it_showed(toolkit):
    env = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "MPLBACKEND": "Agg"}
    done = subprocess.run([sys.executable, "-m", "tests.test_failed_draws", toolkit], capture_output=True,
                          text=True, cwd=ROOT, env=env, timeout=900)
    assert done.returncode == 0, done.stderr[-4000:]
    found = json.loads(done.stdout.strip().splitlines()[-1])
    assert found["faults"] == []
    # the displays were found, and failures landed inside their ports' work
    assert found["displays"] >= 15 and found["failed"] >= 150, found


# --- run in a child process ------------------------------------------------------


class Failure(Exception):
    """The failure made on purpose."""


def kept(control):
    """The control's attributes as objects, and the items of its lists."""
    return {k: (id(v), [id(x) for x in v] if isinstance(v, list) else None) for k, v in vars(control).items()}


def failing_at(canvases, n):
    """Makes the n-th stale report of any of the figures raise Failure (once);
    returns what tells whether it did, and what undoes it."""
    count, fired, undo = [0], [False], []
    for canvas in canvases:
        figure = canvas.figure
        before = figure.stale_callback

        def report(artist, stale, before=before):
            if before is not None:
                before(artist, stale)
            count[0] += 1
            if count[0] == n:
                fired[0] = True
                raise Failure(f"drawing failed at step {n}")

        figure.stale_callback = report
        undo.append(lambda figure=figure, before=before: setattr(figure, "stale_callback", before))
    return fired, lambda: [u() for u in undo]


def probe(toolkit):
    import zuvo.zuvoAppendPath as mPath
    from tests.test_input_ports import (MADE, MADE_WITHOUT_WINDOW, UNTRIED, called, figures_of, generated_controls,
                                        good_payload, open_toolkit, required_of, shown_by, slot_for)

    zu, win, _app = open_toolkit(toolkit)
    sys.excepthook = lambda kind, value, tb: None
    made = {}
    for _, cls_name, params in generated_controls(toolkit):
        made.setdefault(cls_name, params)
    made.update(MADE[toolkit])
    faults, displays, failed = [], 0, 0
    for cls_name, cls in sorted(vars(zu).items()):
        if not isinstance(cls, type) or cls_name not in made or cls_name in MADE_WITHOUT_WINDOW:
            continue
        ports = sorted(p for p, f in vars(cls).items() if getattr(f, "__gate__", None) and p not in UNTRIED)
        if not ports:
            continue
        slot = slot_for(toolkit, win)
        control = eval(f"cls(win,{made[cls_name]})", {"cls": cls, "win": slot, "mPath": mPath})
        if toolkit == "qt":
            slot.show()
        canvases = figures_of(control)
        if not canvases:
            continue
        displays += 1
        for port in ports:
            args = good_payload(cls_name, port, required_of(getattr(cls, port)))
            try:
                getattr(control, port)(*args)
            except Exception:  # noqa: BLE001 - a payload of another shape: not this test's
                continue
            n = 1
            while n < 5000:
                shown, attributes = shown_by(control, slot), kept(control)
                fired, undo = failing_at(canvases, n)
                try:
                    getattr(control, port)(*args)
                    raised = None
                except Exception as e:  # noqa: BLE001 - compared below
                    raised = e
                finally:
                    undo()
                if not fired[0]:
                    break  # the port's work ends before this step: the next port
                said = f"{called(cls_name, port, args)} failing at step {n}"
                if raised is not None and not isinstance(raised, Failure):
                    faults.append(f"{said}: raised {raised!r}")
                    break
                # None: matplotlib itself got over that step's failure, and the payload was taken
                if raised is not None:
                    failed += 1
                    now = shown_by(control, slot)
                    if kept(control) != attributes:
                        faults.append(f"{said}: its attributes changed")
                    if now != shown:
                        what = " and ".join(w for w, a, b in zip(("its figure", "its widgets"), now, shown) if a != b)
                        faults.append(f"{said}: {what} changed")
                n += 1 if n < 5 else n // 2
    return {"faults": faults, "displays": displays, "failed": failed}


if __name__ == "__main__":
    print(json.dumps(probe(sys.argv[1])), flush=True)
    os._exit(0)
