"""The bar chart's updates. New heights at the same abscissas set the
heights of the bars on show instead of clearing the axes; the picture and
the axes' state must be those of the full clear-and-rebuild, whatever came
before. A worker's payload that the chart would refuse is refused in the
worker."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.bar_redraw import (FITTED, REFUSED, SCRIPTED, fitted_as_matplotlib, random_calls, refused_in_worker,
                              run_twins)

BUTTONS = [lambda p, name=name: getattr(p, name)(None)
           for name in ("upDown11", "downDown11", "downDown12", "upDown12", "resetDown1")]
T = np.arange(40.0)


def pixels(p):
    return bytes(p.chart.buffer_rgba())


def twins(tk_win, **kwargs):
    charts = [zu.ZuPlotBar(tk_win, 0, y, 700, 210, **kwargs) for y in (0, 300)]
    tk_win.update()
    return charts


# Three hundred calls, in ten runs of thirty from new charts: a run stays
# well within the time a test may take while every core is busy.
@pytest.mark.parametrize("seed", range(1, 11))
def test_random_calls_draw_what_the_full_path_draws(tk_win, seed):
    calls = random_calls(seed, 30, BUTTONS, ["cf3", "cf2"])
    assert run_twins(*twins(tk_win), calls, pixels, tk_win.update) > 3


SEQUENCES = {
    "an inverted pair made automatic": [lambda p: p.setValue2D(T, np.sin(T)), lambda p: p.setYlim(5, 1),
                                        lambda p: p.resetDown1(None), lambda p: p.setValue2D(T, np.cos(T))],
    "a zoomed automatic axis": [lambda p: p.setValue2D(T, np.sin(T)), lambda p: p.setYlim(-3, 3),
                                lambda p: p.setYlim(0, 0), lambda p: p.setValue2D(T, np.cos(T))],
    "NaN between finite heights": [lambda p: p.setValue2D(T, np.sin(T)),
                                   lambda p: p.setValue2D(T, np.where(T > 20, np.nan, T)),
                                   lambda p: p.setValue2D(T, 2 + np.cos(T))],
    "bars changed by a script": SCRIPTED,
}


@pytest.mark.filterwarnings("ignore:Attempting to set identical")
@pytest.mark.parametrize("name", SEQUENCES)
def test_known_hazards_draw_what_the_full_path_draws(tk_win, name):
    run_twins(*twins(tk_win, ylow=-1, yhigh=2), SEQUENCES[name], pixels, tk_win.update)



@pytest.mark.parametrize("port, args, error", REFUSED)
def test_a_worker_payload_is_refused_in_the_worker_and_a_good_one_shown_later(tk_win, port, args, error):
    refused_in_worker(twins(tk_win)[0], port, args, error, tk_win)


@pytest.mark.parametrize("t, x", [pytest.param(t, x, id=name) for name, t, x in FITTED])
def test_the_data_limits_are_those_matplotlib_fits_bar_by_bar(tk_win, t, x):
    assert fitted_as_matplotlib(zu.ZuPlotBar(tk_win, 0, 0, 700, 210), t, x)
