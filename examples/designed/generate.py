"""Scripts from a designed layout: reads the project file design.zuvo (a
signal generator, its spectrum, two plots and a few controls), writes the
three kinds of application script the code generator makes from it, and
completes each as the graphical designer does: the import block, the wiring
of the blocks, and for the flat script the resize handling.

Run:  .venv/bin/python examples/designed/generate.py [output folder] [--close-after SECONDS]

then run app_flat.py, app_class.py (Tk) or app_qt.py (Qt) from that folder.
--close-after adds a timer that starts the generator, resizes the window and
closes it after that many seconds (a smoke run).

The project file keeps one block per placed control, named "slot" and its
slot number, holding the type code, instance name, x0, y0, w, h and the two
colours, with the parameter text as the block's text.
"""
import sys
from pathlib import Path

try:
    import zuvo.zuvoCodeGenerator as mCode
except ImportError:  # a source checkout: the package folder sits two levels up
    sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
    import zuvo.zuvoCodeGenerator as mCode

HERE = Path(__file__).resolve().parent
SLOTS = 500


def read_design(path):
    """The designer's parallel slot lists, from a project file."""
    lists = {k: [0] * SLOTS for k in ("used", "type", "x0", "y0", "w", "h")}
    lists.update(name=[""] * SLOTS, bg=[""] * SLOTS, fg=[""] * SLOTS, par=[""] * SLOTS)
    parser = mCode.ZUVOParser()
    for k in range(parser.openXML(str(path))):
        count, items, text = parser.readBlock(k)
        if not count or not items[0].startswith("slot"):
            continue
        i = int(items[0][len("slot"):])
        code, name, x0, y0, w, h, bg, fg = items[1:]
        lists["used"][i], lists["type"][i], lists["name"][i], lists["par"][i] = 1, int(code), name, text or ""
        lists["x0"][i], lists["y0"][i], lists["w"][i], lists["h"][i] = int(x0), int(y0), int(w), int(h)
        lists["bg"][i], lists["fg"][i] = bg, fg
    return lists


# The designer's wiring: generator -> spectrum -> lower plot, generator ->
# upper plot, knob -> frequency, button -> on/off, switch -> wave type.
WIRES = ["mGenerator1.addCallBack2DX(mPlot1.setValue2DX)",
         "mGenerator1.addCallBack2DX(mSpectrum1.setValue2DX)",
         "mSpectrum1.addCallBack2DAmp(mPlot2.setValue2D)",
         "mKnob1.addCallBackSingle(mGenerator1.setVSFre)",
         "mButton1.addCallBackSingle(mGenerator1.setVSOnOff)"]


def smoke_timers(close_after, window, app, start, resize, close, prefix=""):
    """Lines that start the generator, resize the window and close it."""
    ms = int(close_after * 1000)
    return (f"{start}(int({ms} * 0.1), lambda: {prefix}mGenerator1.setVSOnOff(1))\n"
            f"{start}(int({ms} * 0.4), lambda: {resize})\n"
            f"{start}(int({ms} * 0.8), lambda: {prefix}mGenerator1.setVSOnOff(0))\n"
            f"{start}({ms}, {close})\n")


def flat_script(lists, close_after=None):
    n, script, registration = mCode.toPythonScriptNew(0, 0, 0, *(lists[k] for k in (
        "type", "used", "name", "x0", "y0", "w", "h", "par")))
    script = script.replace("#I-I-I-I-\n", "#I-I-I-I-\n" + mCode.getimport1(), 1)
    script = script.replace("#ZZZZZZZZ\n", "#ZZZZZZZZ\n" + "".join(w + "\n" for w in WIRES), 1)
    tail = mCode.getResizeCode() + mCode.getAddResizeCode() + "\n" + registration
    if close_after:
        tail += smoke_timers(close_after, "win", "win", "win.after", "win.geometry('900x700')", "win.destroy")
    return script.replace("#--#--#--\n", "#--#--#--\n" + tail, 1)


def class_script(lists, close_after=None):
    n, script = mCode.toPythonScriptClass(0, *(lists[k] for k in (
        "type", "used", "name", "x0", "y0", "w", "h", "bg", "fg", "par")))
    script = script.replace("#I-I-I-I-\n", "#I-I-I-I-\n" + mCode.getimport1(), 1)
    wires = "".join("        " + w.replace("m", "self.m", 1).replace("(m", "(self.m") + "\n" for w in WIRES)
    script = script.replace("#ZZZZZZ\n", "#ZZZZZZ\n" + wires, 1)
    if close_after:
        timers = smoke_timers(close_after, "win", "win", "win.after", "win.geometry('900x700')", "win.destroy",
                              prefix="myApp.")
        script = script.replace("#==Main Loop===\n", timers + "#==Main Loop===\n", 1)
    return script


def qt_script(lists, close_after=None):
    n, script = mCode.toPyqt(0, *(lists[k] for k in ("type", "used", "name", "x0", "y0", "w", "h", "bg", "fg", "par")))
    wires = "".join("        " + w.replace("m", "self.m", 1).replace("(m", "(self.m") + "\n" for w in WIRES)
    script = script.replace("#ZZZZZZ\n", "#ZZZZZZ\n" + wires, 1)
    if close_after:
        timers = smoke_timers(close_after, "win", "app", "QTimer.singleShot", "win.resize(900, 700)",
                              "lambda: win.fileItem.actions()[1].trigger()", prefix="win.")
        script = script.replace("win.show()\n", "win.show()\n" + timers, 1)
    return script


def main(argv):
    close_after = None
    if "--close-after" in argv:
        at = argv.index("--close-after")
        close_after = float(argv[at + 1])
        del argv[at:at + 2]
    out = Path(argv[0]) if argv else Path.cwd()
    out.mkdir(parents=True, exist_ok=True)
    lists = read_design(HERE / "design.zuvo")
    for name, make in (("app_flat.py", flat_script), ("app_class.py", class_script), ("app_qt.py", qt_script)):
        (out / name).write_text(make(lists, close_after), encoding="utf-8")
        print(out / name)


if __name__ == "__main__":
    main(sys.argv[1:])
