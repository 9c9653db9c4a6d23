"""Links: a click opens the target in the browser and marks the link
visited; the hand cursor while the mouse is over it."""
import tkinter as tk

import pytest

import zuvo.Zuhtml as zh
from tests.helpers import pump


@pytest.fixture
def opened(monkeypatch):
    calls = []
    monkeypatch.setattr(zh.webbrowser, "open", lambda url, *a, **k: calls.append(url) or True)
    return calls


def click(t, index):
    t.see(index)
    t.update()
    x, y, w, h = t.bbox(index)
    t.event_generate("<Motion>", x=x + 1, y=y + 1, warp=True)
    t.event_generate("<Enter>", x=x + 1, y=y + 1)
    t.event_generate("<Button-1>", x=x + 1, y=y + 1)
    t.event_generate("<ButtonRelease-1>", x=x + 1, y=y + 1)
    t.update()


def test_click_opens_and_turns_purple(tk_win, opened):
    t = zh.HTMLText(tk_win, html='go <a href="https://example.org/x">there <b>now</b></a> end')
    t.pack()
    pump(tk_win)
    at = t.search("there", "1.0")
    click(t, at)
    assert opened == ["https://example.org/x"]
    tag = [n for n in t.tag_names(at) if n != "sel"][0]
    assert t.tag_cget(tag, "foreground") == "purple"
    bold = [n for n in t.tag_names(t.search("now", "1.0")) if n != "sel"][0]
    assert t.tag_cget(bold, "foreground") == "blue"  # each piece is its own link
    assert len(t.html_parser.hlink_slots) == 2


def test_enter_and_leave_set_the_cursor(tk_win):
    t = zh.HTMLText(tk_win, cursor="xterm", html='plain words here <a href="http://a/">link</a>')
    t.pack()
    pump(tk_win)

    def move_to(index):
        x, y, _, h = t.bbox(index)
        t.event_generate("<Motion>", x=x + 1, y=y + h // 2, warp=True)
        t.update()

    move_to(t.search("link", "1.0"))
    assert t.cget("cursor") == "hand2"
    move_to("1.0")
    assert t.cget("cursor") == ""  # the parent's cursor, not the one before


@pytest.mark.parametrize(
    "url, opens",
    [("http://a.org/", True), ("HTTPS://a.org/p?q=1", True), ("mailto:me@a.org", True), (" https://a.org ", True),
     ("file:///etc/passwd", False), ("javascript:alert(1)", False), ("page.html", False), ("http:nohost", False),
     ("-remote", False), ("", False), (None, False), (5, False)],
)
def test_only_web_and_mail_targets_open(tk_win, opened, url, opens):
    t = tk.Text(tk_win)
    t.insert("end", "x", "1.0")
    slot = zh.HLinkSlot(t, "1.0", url)
    slot.call(None)
    assert bool(opened) == opens
    assert (t.tag_cget("1.0", "foreground") == "purple") == opens
