"""The HTML text widgets and the HTML windows."""
import os
import tkinter as tk
from pathlib import Path

import pytest

import zuvo.Zuhtml as zh
from tests.helpers import pump

HELP = Path(zh.__file__).parent / "html"


class Recorder:
    """Stands in for a widget where only the options given are looked at."""

    def __init__(self):
        self.options = {}

    def config(self, **kw):
        self.options.update(kw)


def test_frame_carries_geometry_and_string_form(tk_win):
    t = zh.HTMLScrolledText(tk_win, height=4)
    t.pack(side="left")
    pump(tk_win)
    assert t.frame.winfo_manager() == "pack" and t.winfo_manager() == "pack"
    assert t.frame.pack_info()["side"] == "left"
    assert str(t) == str(t.frame) and t.master is t.frame and t.frame.master is tk_win
    t.configure(height=6)
    assert t.cget("height") == 6 and t.cget("wrap") == "word" and t.cget("background") == "white"
    t.pack_forget()
    assert t.frame.winfo_manager() == ""


def test_label_defaults_and_given_options(tk_win):
    lab = zh.HTMLLabel(tk_win)
    assert (lab.cget("background"), lab.cget("borderwidth"), lab.cget("padx")) == ("#d9d9d9", 0, 3)
    assert lab.cget("state") == "normal"  # writable until the first page
    lab2 = zh.HTMLLabel(tk_win, padx=10, background="red")
    assert (lab2.cget("padx"), lab2.cget("background")) == (10, "red")
    assert zh.HTMLText(tk_win, bg="red").cget("background") == "white"  # only full option names count


@pytest.mark.parametrize(
    "platform, cls, expected",
    [("win32", "HTMLScrolledText", "SystemWindow"), ("win32", "HTMLLabel", "SystemButtonFace"),
     ("linux", "HTMLText", "white"), ("darwin", "HTMLLabel", "#d9d9d9")],
)
def test_backgrounds_follow_the_platform(monkeypatch, platform, cls, expected):
    class FakeSys:
        pass

    FakeSys.platform = platform
    monkeypatch.setattr(zh, "sys", FakeSys)
    r = Recorder()
    getattr(zh, cls)._w_init(r, {})
    assert r.options["background"] == expected and r.options["wrap"] == "word"


def test_label_is_read_only_after_every_page(tk_win):
    lab = zh.HTMLLabel(tk_win, html="<b>one</b>")
    assert lab.cget("state") == "disabled" and lab.get("1.0", "end-1c") == "one"
    lab.configure(state="normal")
    lab.set_html("two")
    assert lab.cget("state") == "disabled" and lab.get("1.0", "end-1c") == "two"
    with pytest.raises(TypeError):
        lab.set_html(b"bytes")
    assert lab.cget("state") == "disabled"
    t = zh.HTMLScrolledText(tk_win, state="disabled", html=b"ignored")
    assert t.get("1.0", "end-1c") == ""
    t.set_html("<p>x</p>")
    assert t.cget("state") == "disabled" and t.get("1.0", "end-1c") == "x"


def test_second_page_drops_the_first_pages_tags(tk_win):
    t = zh.HTMLText(tk_win, html='<a href="http://a/">link</a> and <b>bold</b>')
    t.set_html("plain text here")
    assert [n for n in t.tag_names() if n != "sel"] == ["1.0"] and t.html_parser.hlink_slots == []
    assert t.tk.call(t._w, "tag", "bind", "1.0") == ""


def test_fit_height(tk_win):
    t = zh.HTMLLabel(tk_win, width=30)
    t.pack()
    t.set_html("one line")
    t.fit_height()
    # the tag's font is larger than the widget's own: the smallest height
    # that shows the whole line
    fits = t.cget("height")
    assert fits <= 2 and t.yview()[1] >= 1.0
    if fits == 2:
        t.configure(height=1)
        t.update()
        assert t.yview()[1] < 1.0
    t.set_html("".join(f"<p>paragraph {i}</p>" for i in range(10)))
    t.fit_height()
    pump(tk_win)
    assert t.cget("height") > 3 and t.yview()[1] >= 1.0


def newest_window(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel)][-1]


def run_window(root, call, inspect):
    """Calls `call`, which runs a main loop; inspects its window once shown,
    then closes it and ends the loop."""
    seen = {}

    def look():
        top = newest_window(root)
        top.update()
        seen.update(inspect(top))
        top.destroy()
        root.quit()

    root.after(300, look)
    assert call() == 1
    return seen


def test_top_window(tk_root):
    def inspect(top):
        lab = [w for w in top.winfo_children()][0].winfo_children()[0]
        return {"title": top.title(), "size": (top.winfo_width(), top.winfo_height()),
                "text": lab.get("1.0", "end-1c"), "state": lab.cget("state")}

    seen = run_window(tk_root, lambda: zh.htmlTopWindow("Help", 600, 400, "<b>bold</b>"), inspect)
    assert seen == {"title": "Help", "size": (600, 400), "text": "bold", "state": "disabled"}


def test_frame_function(tk_win):
    f = tk.Frame(tk_win)
    f.pack()
    a = zh.htmlFrame(f, "<p>first</p>")
    b = zh.htmlFrame(f, "<p>second</p>")
    pump(tk_win)
    assert isinstance(a, zh.HTMLLabel) and a.get("1.0", "end-1c") == "first" and a.cget("state") == "disabled"
    assert a.frame.winfo_y() < b.frame.winfo_y()
    with pytest.raises(TypeError, match=r"^htmlFrame: txt must be a str"):
        zh.htmlFrame(f, 5)


def test_browser_window(tk_root, tmp_path):
    from PIL import Image

    Image.new("RGB", (20, 10), "green").save(tmp_path / "a.png")
    page = '<h1>Page</h1><img src="a.png">' + "".join(f"<p>line {i}</p>" for i in range(60))
    (tmp_path / "index.html").write_bytes(page.encode() + b"<p>bad \xff byte</p>")

    def inspect(top):
        bar, frame = top.winfo_children()
        lab = frame.winfo_children()[0]
        lab.yview_moveto(0.5)
        lab.update()
        return {"title": top.title(), "topmost": bool(top.wm_attributes("-topmost")),
                "images": len(lab.image_names()), "bad": "bad \ufffd byte" in lab.get("1.0", "end"),
                "bar_command": bar.cget("command"), "scroll": str(lab.cget("yscrollcommand")),
                "bar_moved": bar.get()[0] > 0.3, "state": lab.cget("state")}

    seen = run_window(tk_root, lambda: zh.htmlBrowser(500, 300, str(tmp_path), "index.html"), inspect)
    assert seen["title"] == "index.html" and seen["topmost"] and seen["images"] == 1 and seen["bad"]
    assert "yview" in seen["bar_command"] and seen["scroll"].endswith("set") and seen["bar_moved"]
    assert seen["state"] == "disabled"


def test_browser_missing_file_leaves_empty_window(tk_root, tmp_path):
    before = len(tk_root.winfo_children())
    with pytest.raises(FileNotFoundError):
        zh.htmlBrowser(300, 200, str(tmp_path), "none.html")
    top = newest_window(tk_root)
    assert top.title() == "none.html" and len(tk_root.winfo_children()) == before + 1
    top.destroy()


def test_help_page_renders(tk_win):
    lab = zh.HTMLLabel(tk_win, html=(HELP / "index.html").read_text(encoding="utf-8"))
    text = lab.get("1.0", "end-1c")
    assert "zuvo.Zuhtml" in text and "A first instrument" in text


def test_browser_takes_file_names_as_open_does(tk_root, tmp_path):
    # A name byte that is not UTF-8 reaches Python as a lone surrogate and
    # must find its file; a surrogate no file name can hold fails as open()
    # fails, after the window is made, as a missing file does.
    (tmp_path / os.fsdecode(b"\xff.html")).write_text("<p>found</p>", encoding="utf-8")
    seen = run_window(tk_root, lambda: zh.htmlBrowser(300, 200, str(tmp_path), "\udcff.html"),
                      lambda top: {"title": top.title(), "text": top.winfo_children()[1].winfo_children()[0]
                                   .get("1.0", "end-1c")})
    assert seen == {"title": "?.html", "text": "found"}
    for path, name in [(str(tmp_path) + "\ud800", "x.html"), (str(tmp_path), "\ud800.html")]:
        with pytest.raises(UnicodeEncodeError, match="surrogates not allowed"):
            zh.htmlBrowser(300, 200, path, name)
        newest_window(tk_root).destroy()
