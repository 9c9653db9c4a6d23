"""The designer's catalogue: control kinds, their ports and the data kinds of
port names. The tables live once, in the module; these tests check what must
hold of every entry, the documented edge cases, and that the lines a
generated script writes construct the package's classes."""
import importlib
import shutil
import subprocess
from pathlib import Path

import pytest

import zuvo.zuvoAppendPath as mPath
import zuvo.zuvoCodeGenerator as mCode

ROOT = Path(__file__).resolve().parents[2]
# Every code the catalogue knows, found through the catalogue itself: the
# catalogue does not compile with a code outside 1 to 999, so this finds a
# kind added later too.
CODES = [c for c in range(1, 1000) if mCode.typeToName(c)]
# The documented kinds; a kind added later comes on top of these.
DOCUMENTED = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 51, 52,
              53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 70, 71, 72, 77, 78, 79, 80, 81, 82, 83, 84, 90, 91, 92, 93, 94,
              95, 96, 97, 98, 99, 101, 102, 200, 201, 202, 203, 204, 205, 300, 301, 401, 402, 405, 406, 407, 408, 409,
              410, 411, 412}
# The 14 kinds whose name word is not their palette name, with that palette name.
RENAMED = {9: "Combobox", 12: "IconButton", 14: "OptionMenu", 58: "PlotFast", 72: "Play", 77: "PlayX",
           80: "VProgress", 101: "HBGroup", 102: "VBGroup", 405: "SubImages", 406: "CameraCV", 407: "VideoCV",
           409: "CormeshR_qt", 410: "WatFallR_qt"}
USER_FUNCTIONS = range(200, 206)


def word(code):
    """The name word: the instance name of a control numbered ""."""
    return mCode.getInitControlPar(code, "")[0]


def test_codes_and_palette_names_lead_back_to_each_other():
    assert len(DOCUMENTED) == 79 and DOCUMENTED <= set(CODES)
    for code in CODES:
        if code == 412:  # a class name only: never placed
            assert word(code) == "" and mCode.nameToType("ADALM2K") == 412
            continue
        palette = RENAMED.get(code, word(code))
        assert mCode.nameToType(palette) == code, (
            f"code {code}: its palette name is not its name word {word(code)!r}: add the palette name to RENAMED")
    renamed = {c for c in CODES if c != 412 and mCode.nameToType(word(c)) != c}
    assert renamed == set(RENAMED)
    assert mCode.nameToType("Player") == 0 and mCode.nameToType("Progress") == 13


# What a row breaks is refused where the catalogue compiles, in words that say
# what to do, never at run time: a code of 1000 or more would be placed but
# never registered with the window rescaler.
@pytest.mark.parametrize("row, edited, refusal", [
    ('{1, "Button"', '{1043, "Button"', "code must lie from 1 to 999"),
    ('{1, "Button"', '{0, "Button"', "code must lie from 1 to 999"),
    ('{2, "Label"', '{1, "Label"', "share a code or a palette name"),
    ('{2, "Label"', '{2, "Button"', "share a code or a palette name"),
])
def test_a_row_out_of_range_or_twice_does_not_compile(row, edited, refusal, tmp_path):
    compiler = shutil.which("c++")
    if compiler is None:
        pytest.skip("no C++ compiler")
    source = (ROOT / "codegen" / "catalogue.cpp").read_text(encoding="utf-8")
    assert source.count(row) == 1
    (tmp_path / "catalogue.cpp").write_text(source.replace(row, edited), encoding="utf-8")
    check = [compiler, "-std=c++20", "-fsyntax-only", "-I", str(ROOT / "codegen"), str(tmp_path / "catalogue.cpp")]
    done = subprocess.run(check, capture_output=True, text=True)
    assert done.returncode != 0 and refusal in done.stderr


@pytest.mark.parametrize("value, name", [
    (1, "ZuButton"), (1.0, "ZuButton"), (True, "ZuButton"), (81, "ZuRadioBut"), (58, "PlotFast"),
    (203, "ZuUserFunction"), (412, "ZuADALM2K"), (0, ""), (38, ""), ("1", ""), (None, ""), (1.5, ""),
    (float("nan"), ""), (2**70, ""), ([1], ""),
])
def test_typeToName(value, name):
    assert mCode.typeToName(value) == name


def test_numbers_of_any_kind_select_by_value():
    import fractions

    import numpy as np
    for v in (np.int64(30), np.float32(30.0), fractions.Fraction(60, 2)):
        assert mCode.typeToName(v) == "ZuKnob"
        assert mCode.getInitControlPar(v, 1)[0] == "Knob1"


@pytest.mark.parametrize("text, code", [
    ("Combobox", 9), ("ComboBox", 0), ("IconButton", 12), ("Icon", 0), ("button", 0), ("Button ", 0),
    ("ADALM2K", 412), ("CormeshR_qt", 409), ("", 0), (9, 0), (None, 0), ("\udc80", 0),
])
def test_nameToType(text, code):
    assert mCode.nameToType(text) == code


def test_getInitControlPar():
    assert mCode.getInitControlPar(1, 3) == ("Button3", "'#00aacc','#eeee00','Button',12,101", None, 100, 40)
    assert mCode.getInitControlPar(controlType=203, controlN=1) == ("userArrayTwoX1", "", "dx1=dx; xD1=xDataArray;",
                                                                    120, 40)
    assert mCode.getInitControlPar(300, 1) == ("Spectrum1", "", None, 120, 40)
    vertical, horizontal = mCode.getInitControlPar(80, 2), mCode.getInitControlPar(13, 2)
    assert vertical[0] == horizontal[0] == "Progress2"
    assert vertical[3:] == (40, 200) and horizontal[3:] == (200, 40) and vertical[1] != horizontal[1]
    assert mCode.getInitControlPar(9, "7") == mCode.getInitControlPar(9, 7)
    assert mCode.getInitControlPar(9, 7)[0] == "ComboBox7"
    assert mCode.getInitControlPar(12, 1)[1] == "mPath.getZUVOPath()+'/imgs/a1.png',400"
    for nothing in (412, 0, "1", None):
        assert mCode.getInitControlPar(nothing, 1) == ("", "", None, 0, 0)
    with pytest.raises(TypeError):
        mCode.getInitControlPar(1)


def test_every_placed_kind_has_its_defaults():
    for code in CODES:
        if code == 412:
            continue
        name, params, callback, w, h = mCode.getInitControlPar(code, 7)
        assert name == word(code) + "7" and w > 0 and h > 0 and ", " not in params
        assert (callback is not None) == (code in USER_FUNCTIONS)
    statements = [mCode.getInitControlPar(c, 1)[2] for c in USER_FUNCTIONS]
    assert statements == ["v1=v;", "txt1=txt;", "tD1=tDataArray; xD1=xDataArray;", "dx1=dx; xD1=xDataArray;",
                          "xI1=xImage;", "x1=xDataArray; y1=yDataArray; z1=zDataArray;"]


# --- ports -------------------------------------------------------------------

N8 = (None,) * 8


def ports(*names):
    return tuple(names) + (None,) * (8 - len(names))


@pytest.mark.parametrize("name, outputs, inputs", [
    ("GKnob3", ports("addCallBackSingle"), ports("setValueSingle")),
    ("HRadioBut1", ports("addCallBackSingle", "addCallBackString"), N8),
    ("Progress2", N8, ports("setVSOnOff", "setVSPosition")),
    ("userArrayTwoX1", ports("addCallBack2DX"), ports("setValue2DX")),
    ("ColormeshR1", N8, ports("setValue2D")),
    ("userString1", ports(None, "addCallBackString"), ports("setValueString")),
    ("PdfCdfFilter1", ports("addCallBack2DX", "addCallBack2Dcdf"), ports("setValue2DX")),
    ("CorrelateTester1", ports("addCallBack2DXR", "addCallBack2DXF"), ports("setValue2DX_XX", "setValue2DX_X",
                                                                            "setValue2DX_Y", "setValue3D_XY")),
    ("TesterCorrelate1", ports("addCallBack2DXR", "addCallBack2DXF"), ports("setValue2DX_XX", "setValue2DX_X",
                                                                            "setValue2DX_Y", "setValue3D_XY")),
    ("FilterEntry1", ports("addCallBackSingle", "addCallBackString"), ports("setValueSingle", "setValueString")),
    ("", N8, N8), ("knob1", N8, N8), ("PLOT1", N8, N8),
    ("myKnobX", ports("addCallBackSingle"), ports("setValueSingle")),
    ("2Timer", ports("addCallBackSingle"), ports("setValueSingle")),
    ("Spectrum1", ports("addCallBack2DAmp", "addCallBack2DPower", "addCallBack2DAmpA"),
     ports("setValue2D", "setValue2DX")),
    ("Monitor1", N8, ports("setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1",
                           "setValue2DX2", "setValue2DX3", "setValue2DX4")),
    ("Knob\udc801", ports("addCallBackSingle"), ports("setValueSingle")),
])
def test_port_menus(name, outputs, inputs):
    assert mCode.setMenu0(name) == outputs
    assert mCode.setMenu1(s1=name) == inputs


def test_player_names_and_kinds_without_ports():
    assert mCode.setMenu0("Player7") == mCode.setMenu0("PlayerX7") and mCode.setMenu1("Player7") == mCode.setMenu1(
        "PlayerX7")
    for code in (42, 408, 411):  # the entry grid, the script box, the board: no ports either way
        assert mCode.setMenu0(word(code) + "1") == mCode.setMenu1(word(code) + "1") == N8


# A value with no text search fails as searching it would (AttributeError).
@pytest.mark.parametrize("bad, error", [(None, AttributeError), (5, AttributeError), (["Knob1"], AttributeError),
                                        (b"Knob1", TypeError)])
def test_port_menus_refuse_what_is_no_name(bad, error):
    for menu in (mCode.setMenu0, mCode.setMenu1):
        with pytest.raises(error, match=r"^setMenu[01]: s1 must be an instance name text, got "):
            menu(bad)


def test_every_offered_port_has_a_line_type_and_a_label():
    offered = set()
    for code in CODES:
        if code == 412:
            continue
        name = word(code) + "1"
        offered.update(p for p in mCode.setMenu0(name) + mCode.setMenu1(name) if p)
    assert len(offered) > 50
    for port in offered:
        label = mCode.setLineType(port)[len(port):]
        assert 1 <= mCode.lineType1(port) <= 9 and label.startswith("(") and label.endswith(")"), port


@pytest.mark.parametrize("port, kind, shown", [
    ("setValueSingle", 1, "setValueSingle(单值)"),
    ("addCallBackVSFre", 1, "addCallBackVSFre(单值_信号频率)"),
    ("addCallBackVSKurtosis", 1, "addCallBackVSKurtosis(单值_翘度)"),
    ("setVSType", 1, "setVSType(单值_类型)"), ("setVSPre", 1, "setVSPre(单值_类型)"),
    ("setSelectfile", 1, "setSelectfile(单值)"), ("setVSPosition", 1, "setVSPosition(单值)"),
    ("setVSOnOff", 1, "setVSOnOff(单值_开关量)"), ("setModal", 2, "setModal(字符串)"),
    ("setValue2DX", 3, "setValue2DX(单值+数组)"), ("setValue2DXAll", 3, "setValue2DXAll"),
    ("addCallBack2Dpdf", 4, "addCallBack2Dpdf(数组+数组)"), ("setValue3D", 5, "setValue3D(数组+数组+2D数组)"),
    ("addValue3D", 5, "addValue3D"), ("setValueImage3", 6, "setValueImage3(图象)"),
    ("addCallBackImArray", 7, "addCallBackImArray"), ("setValueImArray", 7, "setValueImArray(RGB数组)"),
    ("setValue3D_XY", 8, "setValue3D_XY(单值+数组+数组)"), ("setValueFig", 9, "setValueFig(Matplotlib对象)"),
    ("setValue2DX5", 0, "setValue2DX5"), ("addCallBackSingl", 0, "addCallBackSingl"),
    ("setvaluesingle", 0, "setvaluesingle"), ("setValueSingle(单值)", 0, "setValueSingle(单值)"),
    ("", 0, ""), (5, 0, 5), (None, 0, None),
])
def test_line_types_and_labels(port, kind, shown):
    assert mCode.lineType1(port) == kind
    assert mCode.setLineType(s=port) == shown


def test_labels_are_the_exact_texts():
    assert mCode.setLineType("setValueSingle").encode() == b"setValueSingle(\xe5\x8d\x95\xe5\x80\xbc)"
    assert mCode.setLineType("setVSFs").encode("utf-8") == "setVSFs(单值_采样频率)".encode("utf-8")


# --- the catalogue against the package's classes ------------------------------

# The aliases generated scripts import the modules under.
MODULES = {"zu": "zuvo.zuvoControlls", "dsp": "zuvo.zuvoDSP", "ply": "zuvo.zuvoSimpleAudio",
           "zuAudio": "zuvo.zuvoAudio", "zucv": "zuvo.zuOpenCV", "comDriver": "zuvo.zuvoSerial"}
# Catalogue class names that name no class of these modules, and why.
NO_CLASS = {
    58: "its class name is PlotFast; the fast plot classes are called ZuPlotFast",
    409: "a Qt class only (ZuMeshFast)",
    410: "a Qt class only (ZuArrayX)",
    412: "a class name only: the kind has no row and is never placed",
    **{c: "a user function: scripts define a function, not an object" for c in USER_FUNCTIONS},
}
PROCESSING_BLOCKS = {79, 94, 95, 96, 97, 98, 300, 301}


def loaded():
    found = {}
    for alias, name in MODULES.items():
        try:
            found[alias] = importlib.import_module(name)
        except ImportError:
            pass
    return found


def home(cls, modules):
    """The alias of the module that defines `cls`, or None."""
    return next((alias for alias, m in modules.items() if isinstance(getattr(m, cls, None), type)), None)


def script_line(code, alias):
    """The constructor call a generated Tk script writes for a new control."""
    cls = mCode.typeToName(code)
    _, params, _, w, h = mCode.getInitControlPar(code, 1)
    if code == 411:
        return f"{alias}.{cls}(100,4096)"
    if code in PROCESSING_BLOCKS:  # no window; the generator's text is its whole argument list
        return f"{alias}.{cls}({params})"
    return f"{alias}.{cls}(win,20,70,{w},{h},{params})"


@pytest.mark.parametrize("code", [c for c in CODES if c not in NO_CLASS], ids=mCode.typeToName)
def test_the_generated_line_constructs_the_class(code, tk_win):
    modules = loaded()
    alias = home(mCode.typeToName(code), modules)
    if alias is None:
        pytest.skip(f"{mCode.typeToName(code)} is not built yet")
    obj = eval(script_line(code, alias), {**modules, "win": tk_win, "mPath": mPath})
    name = word(code) + "1"
    for port in mCode.setMenu0(name) + mCode.setMenu1(name):
        assert port is None or callable(getattr(obj, port, None)), f"{type(obj).__name__} has no port {port}"
    stop = getattr(obj, "setVSOnOff", None)
    if getattr(obj, "st", 0) == 1 and stop:
        stop(0)


def test_catalogue_names_that_are_no_class():
    modules = loaded()
    for code in NO_CLASS:
        assert home(mCode.typeToName(code), modules) is None, NO_CLASS[code]
