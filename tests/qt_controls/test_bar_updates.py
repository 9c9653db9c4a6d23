"""The Qt bar chart's updates. New heights at the same abscissas set the
heights of the bars on show instead of clearing the axes; the picture and
the axes' state must be those of the full clear-and-rebuild, whatever came
before. A worker's payload that the chart would refuse is refused in the
worker."""
import numpy as np
import pytest
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from tests.bar_redraw import (FITTED, REFUSED, SCRIPTED, fitted_as_matplotlib, random_calls, refused_in_worker,
                              run_twins)

BUTTONS = [lambda p, name=name: getattr(p, name)() for name in ("upDown", "downDown", "leftDown", "rightDown", "reSet")]
T = np.arange(40.0)


def pixels(p):
    """What the canvas shows once Qt has handled what is pending."""
    QApplication.processEvents()
    return bytes(p.chart.buffer_rgba())


def twins(win, **kwargs):
    charts = [zu.ZuPlotBar(win, 0, y, 700, 210, "T", **kwargs) for y in (0, 250)]
    for p in charts:
        p.wdi.show()
    QApplication.processEvents()
    return charts


# Three hundred calls, in ten runs of thirty from new charts: a run stays
# well within the time a test may take while every core is busy.
@pytest.mark.parametrize("seed", range(1, 11))
def test_random_calls_draw_what_the_full_path_draws(win, seed):
    calls = random_calls(seed, 30, BUTTONS, ["cf3", "cf2", "cf1", "title"])
    assert run_twins(*twins(win), calls, pixels) > 3


SEQUENCES = {
    "an inverted pair made automatic": [lambda p: p.setValue2D(T, np.sin(T)), lambda p: p.setYlim(5, 1),
                                        lambda p: p.setYlim(0, 0), lambda p: p.setValue2D(T, np.cos(T))],
    "a zoomed automatic axis": [lambda p: p.setValue2D(T, np.sin(T)), lambda p: p.upDown(), lambda p: p.leftDown(),
                                lambda p: p.setValue2D(T, np.cos(T)), lambda p: p.reSet()],
    "infinite heights between finite ones": [lambda p: p.setValue2D(T, np.sin(T)),
                                             lambda p: p.setValue2D(T, np.where(T > 20, np.inf, T)),
                                             lambda p: p.setValue2D(T, 2 + np.cos(T))],
    "bars changed by a script": SCRIPTED,
}


@pytest.mark.filterwarnings("ignore:Attempting to set identical")
@pytest.mark.parametrize("name", SEQUENCES)
def test_known_hazards_draw_what_the_full_path_draws(win, name):
    run_twins(*twins(win), SEQUENCES[name], pixels)



@pytest.mark.parametrize("port, args, error", REFUSED)
def test_a_worker_payload_is_refused_in_the_worker_and_a_good_one_shown_later(win, port, args, error):
    refused_in_worker(twins(win)[0], port, args, error, win)


@pytest.mark.parametrize("collecting", [True, False])
def test_building_bars_leaves_the_collector_as_it_found_it(win, collecting):
    import gc
    p = zu.ZuPlotBar(win, 0, 0, 700, 210, "T")
    was = gc.isenabled()
    (gc.enable if collecting else gc.disable)()
    try:
        p.setValue2D(T, np.sin(T))
        assert gc.isenabled() is collecting and len(p.ax.patches) == len(T)
    finally:
        (gc.enable if was else gc.disable)()


@pytest.mark.parametrize("t, x", [pytest.param(t, x, id=name) for name, t, x in FITTED])
def test_the_data_limits_are_those_matplotlib_fits_bar_by_bar(win, t, x):
    assert fitted_as_matplotlib(zu.ZuPlotBar(win, 0, 0, 700, 210), t, x)
