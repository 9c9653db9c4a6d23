"""The first virtual instrument (examples/instrument.py), used the way a
person would: drag the scale, pick the wave, press Start/Stop, move the
switch, resize the window."""
import importlib.util
import time
from pathlib import Path

import numpy as np
import pytest

from tests.helpers import click, delivered, pump

EXAMPLE = Path(__file__).resolve().parent.parent / "examples" / "instrument.py"


@pytest.fixture(scope="module")
def instrument():
    spec = importlib.util.spec_from_file_location("instrument", EXAMPLE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def app(instrument, tk_win):
    app = instrument.build(tk_win)
    pump(tk_win, 50)
    yield app
    if app.generator.st == 1:
        app.generator.setVSOnOff(0)
    run_until(tk_win, lambda: not worker_alive(app))


def worker_alive(app):
    rec = getattr(app.generator, "Rec", None)
    return rec is not None and rec.is_alive()


def run_until(win, done, limit=60):
    """Runs the Tk main loop (which the generator's worker thread needs for
    its drawing) until `done()` or `limit` seconds, which only bound a run
    where it never comes (a loaded machine is slow). The check leaves no
    timer behind to end a later loop."""
    end = time.monotonic() + limit

    def check():
        if done() or time.monotonic() > end:
            win.quit()
        else:
            win.after(20, check)
    win.after(20, check)
    win.mainloop()


def dominant_frequency(dx, x):
    return np.fft.rfftfreq(len(x), dx)[np.argmax(np.abs(np.fft.rfft(x)))]


def drag_scale(app, value):
    scale = app.scale.ax
    x, y = scale.coords()
    x_to, _ = scale.coords(value)
    scale.event_generate("<ButtonPress-1>", x=x, y=y)
    scale.event_generate("<B1-Motion>", x=x_to, y=y, state=1 << 8)
    scale.event_generate("<ButtonRelease-1>", x=x_to, y=y)
    pump(app.win)


def test_moving_the_scale_changes_both_plots_at_once(app):
    # New data may move the same line: its points tell what is drawn.
    wave_before, spectrum_before = app.wave.ccc.get_ydata().copy(), app.spectrum.ccc.get_ydata().copy()
    assert dominant_frequency(1 / 44100, app.wave.x) == pytest.approx(100, abs=11)
    drag_scale(app, 500)
    assert app.scale.v == 500 and app.generator.F == 500

    assert not np.array_equal(app.wave.ccc.get_ydata(), wave_before)
    t, x = app.wave.ccc.get_data()
    np.testing.assert_allclose(t, np.arange(4096) / 44100)
    np.testing.assert_allclose(x, 0.6 * np.sin(2 * np.pi * 500 * t), atol=1e-12)

    assert not np.array_equal(app.spectrum.ccc.get_ydata(), spectrum_before)
    f, amp = app.spectrum.ccc.get_data()
    assert f[np.argmax(amp)] == pytest.approx(500, abs=44100 / 4096)
    assert app.spectrum.ax.get_xlim() == (0, 2000)
    assert float(app.label.data) == pytest.approx(500, rel=1e-3)


def test_turning_the_knob_sets_the_frequency_and_redraws_the_meters(app):
    assert app.gauge.v == pytest.approx(0.6 / np.sqrt(2), rel=1e-2)  # 4096 samples: not whole periods
    assert app.ruler.v == pytest.approx(1.2, rel=1e-3)
    needle, bar = app.gauge.L1, app.ruler.L
    knob = app.knob.ax
    c = app.knob.w // 2
    # Press on the knob, turn the pointer straight up (the middle of 10..1010), release.
    knob.event_generate("<ButtonPress-1>", x=c, y=c)
    knob.event_generate("<Motion>", x=c, y=5)
    knob.event_generate("<ButtonRelease-1>", x=c, y=5)
    pump(app.win)
    assert app.knob.v == pytest.approx(510, abs=1) and app.generator.F == app.knob.v
    assert dominant_frequency(1 / 44100, app.wave.x) == pytest.approx(510, abs=11)
    assert app.gauge.L1 != needle and app.ruler.L != bar
    assert len(app.gauge.ax.find_withtag(needle)) == 0 and len(app.ruler.ax.find_withtag(bar)) == 0
    assert app.gauge.v == pytest.approx(0.6 / np.sqrt(2), rel=1e-3) and app.ruler.v == pytest.approx(1.2, rel=1e-3)


def test_start_makes_the_plots_run_and_stop_halts_them(app):
    click(app.button.ax)
    assert app.generator.st == 1
    drawn = app.wave.ccc.get_ydata().copy(), app.spectrum.ccc.get_ydata().copy()

    def moved():
        # Each plot's payloads reach the screen in their own turns after the
        # generator's ticks: waited for as well.
        return (app.generator.dP >= 20 and not np.array_equal(app.wave.ccc.get_ydata(), drawn[0])
                and not np.array_equal(app.spectrum.ccc.get_ydata(), drawn[1]))
    run_until(app.win, moved)
    assert moved()

    click(app.button.ax)
    assert app.generator.st == 0
    run_until(app.win, lambda: not worker_alive(app))
    assert not worker_alive(app) and delivered(app.win)
    # The plot shows the last block, whose phase moved 10 degrees per tick.
    assert app.wave.x is app.generator.data
    t, x = app.wave.ccc.get_data()
    phase = np.deg2rad(app.generator.P + app.generator.dP)
    np.testing.assert_allclose(x, 0.6 * np.sin(2 * np.pi * 100 * t + phase), atol=1e-9)


def press_switch(app, side):
    switch = app.switch.ax
    x = 10 if side == "left" else switch.winfo_width() - 10
    switch.event_generate("<ButtonPress-1>", x=x, y=switch.winfo_height() // 2)
    switch.event_generate("<ButtonRelease-1>", x=x, y=switch.winfo_height() // 2)
    pump(app.win)


def test_the_radio_group_picks_the_wave(app):
    square = app.waves.ax[1]
    assert square.cget("text") == "Square" and app.waves.getValueString() == "Sine"
    click(square)
    assert app.generator.mtype == 1 and app.waves.getValueString() == "Square"
    t, x = app.wave.ccc.get_data()
    assert app.wave.x is app.generator.data and set(np.abs(x)) == {0.6}
    assert app.gauge.v == pytest.approx(0.6, rel=1e-9) and app.ruler.v == pytest.approx(1.2)
    click(app.waves.ax[2])
    t, x = app.wave.ccc.get_data()
    assert app.generator.mtype == 2 and x.max() == pytest.approx(0.6, rel=1e-2) and len(np.unique(x)) > 100
    click(app.waves.ax[0])
    assert app.generator.mtype == 0 and dominant_frequency(1 / 44100, app.wave.x) == pytest.approx(100, abs=11)


def test_the_switch_runs_and_stops_the_generator(app):
    press_switch(app, "right")
    assert app.switch.v == 1 and app.generator.st == 1
    run_until(app.win, lambda: app.generator.dP >= 20)
    press_switch(app, "left")
    assert app.switch.v == 0 and app.generator.st == 0
    run_until(app.win, lambda: not worker_alive(app))
    assert not worker_alive(app)
    # Started by the button, the generator keeps running when the switch goes to Run,
    # and stops when it goes back.
    click(app.button.ax)
    press_switch(app, "right")
    assert app.generator.st == 1
    press_switch(app, "left")
    assert app.generator.st == 0


def test_resizing_the_window_rescales_every_control(app, instrument):
    win = app.win
    win.geometry(f"{int(instrument.WIN_W * 1.5)}x{int(instrument.WIN_H * 1.25)}")
    pump(win, 100)
    rx, ry = win.winfo_width() / instrument.WIN_W, win.winfo_height() / instrument.WIN_H
    assert rx > 1.4 and ry > 1.2
    for plot in (app.wave, app.spectrum):
        canvas = plot.chart.get_tk_widget()
        assert (canvas.winfo_x(), canvas.winfo_y()) == (int(plot.x0 * rx), int(plot.y0 * ry))
        assert (canvas.winfo_width(), canvas.winfo_height()) == (int(700 * rx), int(210 * ry))
    for control in (app.scale, app.button, app.caption, app.label, *app.captions):
        assert (control.ax.winfo_x(), control.ax.winfo_width()) == (int(control.x0 * rx), int(control.w * rx))
    pitch = int(app.waves.w * rx) / 4
    assert [b.winfo_x() for b in app.waves.ax] == [round(int(app.waves.x0 * rx) + k * pitch) for k in range(4)]
    assert (app.switch.ax.winfo_x(), app.switch.ax.winfo_width()) == (int(app.switch.x0 * rx), app.switch.w)
    # The meters keep their construction geometry as the base; the knob and the gauge stay square.
    for meter in (app.knob, app.gauge, app.ruler):
        side = (int(meter.w0 * rx), int(meter.h0 * ry))
        if meter is not app.ruler:
            side = (min(side),) * 2
        assert (meter.ax.winfo_width(), meter.ax.winfo_height()) == side == (meter.w, meter.h)
