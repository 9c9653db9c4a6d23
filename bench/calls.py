"""The cost of a call through the class helper: module functions and bound
methods with C++ bodies against the same small functions written in Python,
in one run. The bodies do almost nothing, so the times are the call path:
argument binding, the body's named parameters, the return."""
import zuvo.zuvoControlls as zu
from bench.timing import compare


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


def run():
    ours_resize, py_resize = zu.ZuResize(800, 600), PyResize(800, 600)
    cases = [
        ("hex2rgb('#102030')", lambda: zu.hex2rgb("#102030"), lambda: py_hex2rgb("#102030")),
        ("rgb(16, 32, 48)", lambda: zu.rgb(16, 32, 48), lambda: py_rgb(16, 32, 48)),
        ("ZuResize.resize(50, 50)", lambda: ours_resize.resize(50, 50), lambda: py_resize.resize(50, 50)),
        ("ZuResize.resize(w=50, h=50)", lambda: ours_resize.resize(w=50, h=50),
         lambda: py_resize.resize(w=50, h=50)),
    ]
    print(f"{'call':<30}{'zuvo':>10}{'Python':>10}{'ratio':>8}{'+-%':>6}  results")
    for name, ours, peer in cases:
        res = compare(ours, peer, same=lambda a, b: 0.0 if a == b else float("inf"), tol=0, budget=0.2)
        print(f"{name:<30}{res.ours * 1e9:>8.0f}ns{res.peer * 1e9:>8.0f}ns{res.ratio:>7.2f}x{res.spread:>5.0f}%  "
              f"{res.check}")
