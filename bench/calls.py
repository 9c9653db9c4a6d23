"""The cost of a call through the class helper: module functions and bound
methods with C++ bodies against the same small functions written in Python,
in one run. The bodies do almost nothing, so the times are the call path:
argument binding, the body's named parameters, the return."""
import statistics
import time

import zuvo.zuvoControlls as zu


def py_hex2rgb(rgb):
    return int(rgb[1:3], 16), int(rgb[3:5], 16), int(rgb[5:7], 16)


def py_rgb(r, g, b):
    return "#" + "".join(hex(c)[2:].rjust(2, "0") for c in (r, g, b))


class PyResize:
    def __init__(self, w, h):
        self.wOld, self.hOld, self.wNew, self.hNew, self.ax = w, h, w, h, []

    def resize(self, w, h):
        if w < 100 or h < 100:
            return


def per_call(fn, calls=20000, repeats=7):
    """Median time of one call, over interleavable repeats of `calls` calls."""
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        for _ in range(calls):
            fn()
        times.append((time.perf_counter() - t0) / calls)
    return statistics.median(times)


def run():
    ours_resize, py_resize = zu.ZuResize(800, 600), PyResize(800, 600)
    cases = [
        ("hex2rgb('#102030')", lambda: zu.hex2rgb("#102030"), lambda: py_hex2rgb("#102030")),
        ("rgb(16, 32, 48)", lambda: zu.rgb(16, 32, 48), lambda: py_rgb(16, 32, 48)),
        ("ZuResize.resize(50, 50)", lambda: ours_resize.resize(50, 50), lambda: py_resize.resize(50, 50)),
        ("ZuResize.resize(w=50, h=50)", lambda: ours_resize.resize(w=50, h=50),
         lambda: py_resize.resize(w=50, h=50)),
    ]
    print(f"{'call':<30}{'zuvo':>10}{'Python':>10}{'ratio':>8}")
    for name, ours, peer in cases:
        assert ours() == peer()
        a, b = per_call(ours), per_call(peer)
        print(f"{name:<30}{a * 1e9:>8.0f}ns{b * 1e9:>8.0f}ns{b / a:>7.2f}x")
