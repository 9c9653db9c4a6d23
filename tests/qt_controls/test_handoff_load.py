"""A live Qt instrument under load: workers that feed displays faster than
they draw. Each case runs in a process of its own and reads outcomes (draw
counts, timer gaps, what reached the display), never sleeps."""
from bench.live_load import BAD_PAYLOAD, MONITOR, THREE_PLOTS, environment, program
from tests.helpers import json_child


def live_child(body, extra=""):
    """One of the live instruments that bench/live_load measures, on Qt."""
    return json_child(program("qt", body, extra=extra), environment("qt"))


def test_three_plots_fed_together_all_keep_drawing_and_the_application_answers():
    _, out = live_child(THREE_PLOTS, "SECONDS = 4.0\nWATCH = False\n")
    # Broken, a plot shows no new picture or the application stops
    # answering (a timer held for seconds); the bounds leave a machine with
    # every core busy room (bench/live_load holds the targets).
    # Every picture rendered reaches the screen.
    frames = out["frames"]
    assert min(frames) >= 2 and min(frames) >= max(frames) / 4, out
    assert out["draws"] == frames, out
    assert out["gap"] <= 2000 and out["close"] < 3, out


def test_a_monitor_keeps_every_call_in_order_without_blocking_the_application():
    _, out = live_child(MONITOR)
    # Every call reached the display, in the order it was made.
    assert out["reached"] == 500 and out["in_order"], out
    assert out["gap"] <= 2000, out


def test_a_bad_payload_raises_in_the_worker_that_sent_it():
    _, out = live_child(BAD_PAYLOAD)
    assert out["raised"] == [["TypeError", "ZuGKnob.setValueSingle: v must be a real number, got 'abc'"],
                             ["TypeError", "ZuComboBox.setValueSingle: v must be an integer, got 1.5"]]
    assert out["reported"] == [] and out["kept"]
