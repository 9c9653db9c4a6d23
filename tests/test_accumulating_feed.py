"""A worker adds a 200-sample curve to a line plot at 100 Hz while the main
loop runs, as a live instrument does: every curve reaches the screen about
when it is sent (what the same calls cost made in order, plus a few draws
of the picture), one call costs what it adds rather than something of
every curve already there, the loop answers throughout (no turn much
longer than two draws of the final picture), in a window on the screen or
one the window system has unmapped, and the picture ends pixel for pixel
the one a twin shows given the calls in order. A payload the port refuses
mid-feed is refused at its call naming the port, and one that fails only
when drawn is reported naming the port; neither changes the picture.

Each feed runs in a child process on the X server (Qt through xcb), the
window unmapped with XUnmapWindow as a window manager does; all of them run
at once (bench/feed.py measures them, as its rows in bench/backlog.py do).
Tk runs its main loop; Qt a script's own loop of processEvents() calls,
each of which is a turn: one call that runs the whole backlog holds the
script however often timers run inside it."""
import json
import os

import pytest

from tests.helpers import end_child, python_child

FEEDS = [(toolkit, n, window) for toolkit in ("tk", "qt") for n in (300, 1000) for window in ("mapped", "unmapped")]
BAD_FEEDS = [("tk", 150, "mapped"), ("qt", 150, "mapped"), ("qt", 150, "unmapped")]
# Seconds a feed may stay unshown after its last call before the child gives up on it.
LIMIT = 60


@pytest.fixture(scope="module")
def feeds():
    """Starts every feed's child at once; the function that waits for one
    and returns what it found."""
    if not os.environ.get("DISPLAY"):
        pytest.skip("no X server")
    env = {**os.environ, "QT_QPA_PLATFORM": "xcb", "MPLBACKEND": "Agg"}
    started = {}
    for toolkit, n, window in FEEDS:
        started[toolkit, n, window, False] = _feed(env, toolkit, n, window, False)
    for toolkit, n, window in BAD_FEEDS:
        started[toolkit, n, window, True] = _feed(env, toolkit, n, window, True)

    def found(*key):
        proc = started[key]
        out, err = proc.communicate(timeout=280)
        assert proc.returncode == 0, err[-4000:]
        return json.loads(out.strip().splitlines()[-1])

    yield found
    for proc in started.values():
        end_child(proc, True)


def _feed(env, toolkit, n, window, bad):
    loop = "main" if toolkit == "tk" else "script"
    code = (f"import json\nfrom bench.feed import run\nprint(json.dumps(run({toolkit!r}, 'ZuPlot.addValue2D', {n}, "
            f"{window!r}, bad={bad}, limit={LIMIT}, loop={loop!r})))")
    return python_child(code, env)


@pytest.mark.timeout(400)
@pytest.mark.parametrize("toolkit, n, window", FEEDS)
def test_a_worker_adding_curves_at_100_hz_is_shown_as_it_sends_and_the_loop_answers(feeds, toolkit, n, window):
    found = feeds(toolkit, n, window, False)
    in_order, draw = found["in_order"], found["draw"]
    # Every curve on the screen (unmapped: every call run) about when the
    # last is sent. Broken, the calls pile up behind a drawing of the whole
    # picture each, or one processEvents() runs them all: tens of seconds
    # behind at a thousand. Both sides are measured in the same child, so
    # a busy machine slows both; the margin covers a scheduler's hiccup.
    assert found["behind"] is not None and found["behind"] < 2 * (in_order + 4 * draw) + 1.0, found
    # One call's cost does not grow with the curves already there (broken:
    # a snapshot or a fit of every curve per call, ten times the first at a
    # thousand).
    assert found["last_calls"] < 3 * found["first_calls"] + 5e-4, found
    # The loop answers throughout: a 10 ms timer is never late, nor a
    # script's processEvents() call long, by much more than two draws of
    # the final picture (a slice as long as the last picture, then its
    # paint); the margin covers a busy machine, which stretches a turn
    # more than the one draw measured beside it. Broken: 28 s and more.
    assert found["turn"] < 5 * draw + 1.5, found
    assert found["same"], found
    if window == "unmapped":
        assert found["mapped"] is not None and found["mapped"] < 4 * draw + 1.0, found
    assert found["refused"] == [] and found["reports"] == [], found


@pytest.mark.timeout(400)
@pytest.mark.parametrize("toolkit, n, window", BAD_FEEDS)
def test_bad_payloads_mid_feed_are_refused_naming_the_port_and_change_no_pixel(feeds, toolkit, n, window):
    found = feeds(toolkit, n, window, True)
    # The payload the port's check refuses raises in the worker that sent it.
    assert [r[:2] + r[3:] for r in found["refused"]] == [[n // 3, "ValueError", True]], found
    assert "ZuPlot.addValue2D" in found["refused"][0][2], found
    # The one that fails only when drawn is reported once, naming the port.
    assert [r[0] for r in found["reports"]] == ["ValueError"] and found["reports"][0][2], found
    # The rest are shown, in order: the twin's picture, given them alone.
    assert found["behind"] is not None and found["same"], found
