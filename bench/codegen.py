"""The script generators: the flat Tk, Tk class and Qt scripts of designs of
50 and 500 used slots against a plain Python transcription that builds the
same text from the same lists, in one run. Both sides produce identical
texts; the two sizes show how each side grows with the slot count."""
import zuvo.zuvoCodeGenerator as mCode
from bench.timing import compare, header, in_processes, line

SLOTS = 500
PLACED = [1, 2, 3, 4, 30, 31, 34, 36, 51, 52, 53, 14, 300, 79, 72, 406, 200, 203, 92, 411]

# code: (alias, class or stub arguments, shape, import line, registered)
ROWS = {1: ("zu", "ZuButton", "V", None, True), 2: ("zu", "ZuLabel", "V", None, True),
        3: ("zu", "ZuEntry", "V", None, True), 4: ("zu", "ZuHScale", "V", None, True),
        30: ("zu", "ZuKnob", "V", None, True), 31: ("zu", "ZuRuler", "V", None, True),
        34: ("zu", "ZuGauge", "V", None, True), 36: ("zu", "ZuDigital", "V", None, True),
        51: ("zu", "ZuPlot", "V", None, True), 52: ("zu", "ZuPlotBar", "V", None, True),
        53: ("zu", "ZuPlotPie", "V", None, True), 14: ("zu", "ZuOptionMenu", "V", None, True),
        92: ("zu", "ZuwaterFall", "V", None, True), 300: ("dsp", "ZuSpectrum", "B", None, False),
        79: ("dsp", "ZuGenerator", "G", None, False),
        72: ("ply", "ZuPlay", "V", "import zuvo.zuvoSimpleAudio as ply", True),
        406: ("zucv", "ZuCameraCV", "V", "import zuvo.zuOpenCV as zucv", True),
        411: ("comDriver", "ZuArduino", "F", "import zuvo.zuvoSerial as comDriver", True),
        200: (None, "v", "U", None, False), 203: (None, "dx,xDataArray", "U", None, False)}
QT_CLASSES = {36: "ZuLCDNumber", 51: "ZuPlotFast", 72: "ZuPlay"}
REWRITES = {36: ("'#000000','#00ffaa',0,2,22", "cb='#000000',cf='#00ffaa',L=8,val=10.5"),
            51: ("'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", "0,0,0,0,0,0,0"),
            72: ("'#00aacc','#eeee00',11,200,''", "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4")}
PLOT_COMMENT = ("=zu.ZuPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',cf2='#00eeff',"
                "cf3='#ffff00',xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)\n")


def design(n):
    d = {k: [0] * SLOTS for k in ("used", "type", "x0", "y0", "w", "h")}
    d.update(name=[""] * SLOTS, bg=["#ffffff"] * SLOTS, fg=["#000000"] * SLOTS, par=[""] * SLOTS)
    d["used"][0], d["name"][0], d["w"][0], d["h"][0] = 1, "Bench", 1400, 900
    for i in range(1, n):
        code = PLACED[i % len(PLACED)]
        name, par, _, w, h = mCode.getInitControlPar(code, i)
        for k, v in zip(("used", "type", "name", "x0", "y0", "w", "h", "par"), (1, code, name, i, 40 + i, w, h, par)):
            d[k][i] = v
    return d


def py_lines(d, kind):
    """(count, controls, stubs, registration) as the generators write them."""
    n, controls, stubs, reg = 0, [], [], []
    qt = kind == "qt"
    pre = "" if kind == "flat" else "        self."
    for i in range(SLOTS):
        if d["used"][i] == 0:
            continue
        n += 1
        t, name, par = d["type"][i], d["name"][i], d["par"][i]
        tail = f"{d['x0'][i]},{d['y0'][i] - 30},{d['w'][i]},{d['h'][i]},{par})\n"
        row = ROWS.get(t)
        if row is None:
            continue
        alias, cls, shape, imports, registered = row
        if registered:
            reg.append(f"mWidSize.addZuWidget(m{name})\n" if kind == "flat"
                       else f"        self.mWidSize.addZuWidget(self.m{name})\n")
        if qt and t in QT_CLASSES:
            alias, cls, imports = "zu", QT_CLASSES[t], None
        if qt and t in REWRITES:
            tail = tail.replace(*REWRITES[t])
        if imports:
            controls.append(("" if kind == "flat" else "        ") + imports + "\n")
        parent = "(self.win," if qt else "(win,"
        if shape == "V":
            controls.append(f"{pre}m{name}={alias}.{cls}{parent}{tail}")
            if qt and t == 14:
                controls.append(f"{pre}m{name}=zu.ZuComboBox{parent}{tail}")
            if qt and t == 51:
                controls.append(f"        #self.m{name}{PLOT_COMMENT}")
        elif shape == "B":
            controls.append(f"{pre}m{name}=dsp.{cls}()\n")
        elif shape == "G":
            controls.append(f"{pre}m{name}=dsp.ZuGenerator({par})\n")
        elif shape == "F":
            controls.append(f"{pre}m{name}=comDriver.ZuArduino(100,4096)\n")
        elif kind == "flat":
            stubs.append(f"def m{name}({cls}):\n #=={name}\n print(\"data ready\")\n\n")
        else:
            stubs.append(f"    def m{name}(self,{cls}):\n        #=={name}\n        print(\"data ready\")\n\n")
    return n, "".join(controls), "".join(stubs), "".join(reg)


def py_flat(d):
    n, controls, stubs, reg = py_lines(d, "flat")
    main = mCode.getTkMain(d["name"][0], d["w"][0], d["h"][0], "#ddeeee")
    script = (mCode.getLogo() + mCode.getimport() + mCode.getCallBackMain() + stubs + main +
              "#==Layout of controls=================\n" + controls +
              "\n#=User defined data probe============\n#ZZZZZZZZ\n" + mCode.getMainloop())
    return n, script, "#==Add sizeable widgets=======\n" + reg


def py_class(d):
    n, controls, stubs, reg = py_lines(d, "class")
    main = mCode.getMainCode().replace("1111", str(int(d["w"][0]) - 140)).replace("777", str(int(d["h"][0]) - 40))
    script = (mCode.getLogo() + mCode.getimport() + mCode.getAppClassHead() + "\n    def innerOpen(self,win):\n"
              "        self.tMain.bind(\"<Configure>\",self.winResize)\n" + controls + "#ZZZZZZ\n" + stubs + main)
    return n, script.replace("        aaa=111", "        #==Add sizeable widgets=======\n" + reg)


def py_qt(d):
    n, controls, stubs, reg = py_lines(d, "qt")
    window = mCode.getQTMain().replace("1111", str(int(d["w"][0]) - 140)).replace("777", str(int(d["h"][0]) - 40))
    script = (mCode.getimportqt() + window + controls + "#ZZZZZZ\n\n" + stubs + "\n" + mCode.getSizer() +
              mCode.getQTEnd())
    return n, script.replace("aaa=111", reg)


def run():
    # Steady within a process (IQR 2 %), the ratio of these rows took one of
    # two values by the process (2.85 or 3.4 at 500 slots: the interpreted
    # peer slows more than zuvo when the host is busier), so they pool two.
    if in_processes(__name__):
        return
    header("script generators against a plain Python transcription building the same text")
    for n in (50, 500):
        d = design(n)
        args7 = [d[k] for k in ("type", "used", "name", "x0", "y0", "w", "h")]
        cases = [("toPythonScriptNew", lambda: mCode.toPythonScriptNew(0, 0, 0, *args7, d["par"]), lambda: py_flat(d)),
                 ("toPythonScriptClass", lambda: mCode.toPythonScriptClass(0, *args7, d["bg"], d["fg"], d["par"]),
                  lambda: py_class(d)),
                 ("toPyqt", lambda: mCode.toPyqt(0, *args7, d["bg"], d["fg"], d["par"]), lambda: py_qt(d))]
        for name, ours, peer in cases:
            res = compare(ours, peer, same=lambda a, b: 0.0 if a == b else float("inf"), tol=0, budget=0.3)
            line(name, n, res)


if __name__ == "__main__":
    run()
