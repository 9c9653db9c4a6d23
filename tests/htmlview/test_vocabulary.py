"""Loading the HTML view: the names it binds, the constant classes, the
initial style stacks and the font-family chooser."""
import subprocess
import sys
import tkinter
import tkinter.font

import pytest

import zuvo.Zuhtml as zh

NAMES = [
    "sys", "tk", "os", "webbrowser", "font", "deepcopy", "Image", "ImageTk", "HTMLParser", "OrderedDict", "BytesIO",
    "Defs", "HTML", "WCfg", "Fnt", "Bind", "WTag", "DEFAULT_STACK", "get_existing_font",
    "HLinkSlot", "ListTag", "HTMLTextParser", "_ScrolledText", "HTMLScrolledText", "HTMLText", "HTMLLabel",
    "htmlTopWindow", "htmlFrame", "htmlBrowser",
]


def test_names_in_order_and_bases():
    public = [n for n in vars(zh) if not n.startswith("__")]
    assert public == NAMES
    assert zh.tk is tkinter and zh.font is tkinter.font
    from html.parser import HTMLParser

    assert zh.HTMLTextParser.__bases__ == (HTMLParser,)
    assert zh._ScrolledText.__bases__ == (tkinter.Text,)
    assert zh.HTMLScrolledText.__bases__ == (zh._ScrolledText,)
    assert zh.HTMLText.__bases__ == (zh.HTMLScrolledText,)
    assert zh.HTMLLabel.__bases__ == (zh.HTMLText,)
    assert zh.HLinkSlot.__bases__ == zh.ListTag.__bases__ == (object,)


def test_import_makes_no_root_or_window():
    code = (
        "import tkinter, zuvo.Zuhtml as zh\n"
        "assert tkinter._default_root is None\n"
        "assert zh.get_existing_font(('Helvetica',)) == 'TkTextFont'\n"
        "p = zh.HTMLTextParser()\n"
        "assert (p.DEFAULT_TEXT_FONT_FAMILY, p.PREFORMATTED_FONT_FAMILY) == ('TkTextFont', 'TkTextFont')\n"
        "assert tkinter._default_root is None\n"
    )
    subprocess.run([sys.executable, "-c", code], check=True)


def test_constant_classes():
    H = zh.HTML
    assert H.__doc__ == "\n    List of supported HTML tags and attrs \n    "
    tags = [k for k in vars(H.Tag) if not k.startswith("__")]
    assert len(tags) == 23 and all(getattr(H.Tag, k) == k.lower() for k in tags)
    assert H.HEADING_TAGS == ("h1", "h2", "h3", "h4", "h5", "h6")
    assert H.NEW_LINE_TAGS == H.HEADING_TAGS + ("ul", "ol", "div", "p", "pre", "code")
    assert H.TEXT_ALIGN_TAGS == H.HEADING_TAGS + ("ul", "ol", "li", "div", "p", "pre", "code")
    assert len(H.STYLE_TAGS) == 21 and H.STYLE_TAGS[:13] == H.TEXT_ALIGN_TAGS and H.STYLE_TAGS[-1] == "span"
    assert "li" not in H.NEW_LINE_TAGS and not any(t in g for t in ("br", "img")
                                                   for g in (H.STYLE_TAGS, H.NEW_LINE_TAGS))
    assert (H.TypeOrderedList._1, H.TypeOrderedList.a, H.TypeOrderedList.A) == ("1", "a", "A")
    assert zh.Defs.HEADINGS_FONT_SIZE == {"h1": 32, "h2": 24, "h3": 18, "h4": 16, "h5": 13, "h6": 10}
    assert zh.Defs.DEFAULT_TEXT_FONT_FAMILY[-1] == "TkTextFont" and zh.Defs.FONT_SIZE == 14
    # searchable by value, and no value shared between the groups
    values = {c: {v for k, v in vars(c).items() if not k.startswith("__")} for c in (zh.WCfg, zh.Fnt, zh.Bind)}
    assert values[zh.WCfg] == {"config", "background", "foreground", "justify", "tabs"}
    assert values[zh.Fnt] == {"font", "family", "size", "weight", "slant", "underline", "overstrike"}
    assert values[zh.Bind] == {"bind", "link", "image"}
    assert not (values[zh.WCfg] & values[zh.Fnt]) and not (values[zh.Fnt] & values[zh.Bind])
    assert (zh.WTag.START_INDEX, zh.WTag.END_INDEX) == ("start_index", "end_index")


def test_default_stack():
    S = zh.DEFAULT_STACK
    assert list(S) == ["config", "font", "bind"]
    assert list(S["config"]) == ["background", "foreground", "justify", "tabs"]
    assert list(S["font"]) == ["family", "size", "weight", "slant", "underline", "overstrike"]
    assert S["bind"] == {"link": [("__DEFAULT__", None)]}
    assert S["config"]["background"] == [] and S["font"]["family"] == []
    assert S["config"]["tabs"] == [("__DEFAULT__", ())] and S["font"]["size"] == [("__DEFAULT__", 14)]
    assert all(len(v) == 1 and v[0][0] == "__DEFAULT__" for g in S.values() for k, v in g.items()
               if k not in ("background", "family"))


@pytest.mark.parametrize(
    "installed, candidates, expected",
    [
        (["Segoe UI", "Arial"], ("Segoe ui", "Calibri"), "Segoe ui"),
        (["Calibri", "helvetica"], ("Segoe ui", "Calibri", "Helvetica"), "Calibri"),
        (["Arial"], ("Courier", "DejaVu Sans Mono", "TkFixedFont"), "TkTextFont"),
        (["Arial"], (), "TkTextFont"),
        (["Arial"], (None, "Arial"), "TkTextFont"),
        (["Arial"], 5, "TkTextFont"),
    ],
)
def test_get_existing_font(monkeypatch, installed, candidates, expected):
    asked = []
    monkeypatch.setattr(tkinter.font, "families", lambda *a, **k: asked.append(1) or tuple(installed))
    assert zh.get_existing_font(candidates) == expected
    assert len(asked) == 1  # one question to Tk per call


def test_get_existing_font_when_tk_fails(monkeypatch):
    def fail(*a, **k):
        raise tkinter.TclError("no display")

    monkeypatch.setattr(tkinter.font, "families", fail)
    assert zh.get_existing_font(("Helvetica",)) == "TkTextFont"
    with pytest.raises(TypeError):
        zh.get_existing_font()
