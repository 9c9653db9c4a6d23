"""The HTML view against the page renderer a user writes in plain Python: an
`HTMLParser` subclass that inserts the text into a Tk `Text` with one tag
per styled element (its colour and font), in one run. Both render the
package's help page and a 100 KB page with 500 styled spans into a widget
emptied first. Needs a display (xvfb-run)."""
import random
import tkinter as tk
from html.parser import HTMLParser
from pathlib import Path

import zuvo.Zuhtml as zh
from bench.timing import compare, header, line

STYLED = {"span", "b", "strong", "i", "em", "u", "a", "h1", "h2", "h3", "code", "pre", "mark", "p", "li"}


class PeerParser(HTMLParser):
    """One Tk tag per styled element, configured from its inline style."""

    def __init__(self, text):
        super().__init__()
        self.text = text
        self.count = 0
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag not in STYLED:
            return
        self.count += 1
        name = f"t{self.count}"
        style = {}
        for key, value in attrs:
            if key == "style" and value:
                for decl in value.split(";"):
                    if ":" in decl:
                        k, v = decl.split(":", 1)
                        style[k.strip().lower()] = v.strip().lower()
        size = style.get("font-size", "14px")
        size = int(size[:-2]) if size.endswith("px") and size[:-2].isdigit() else 14
        weight = "bold" if tag in ("b", "strong", "h1", "h2", "h3") else "normal"
        options = {"font": ("Helvetica", size, weight)}
        if "color" in style:
            options["foreground"] = style["color"]
        if "background-color" in style:
            options["background"] = style["background-color"]
        self.text.tag_configure(name, **options)
        self.open.append(name)

    def handle_endtag(self, tag):
        if tag in STYLED and self.open:
            self.open.pop()

    def handle_data(self, data):
        self.text.insert("end", data, tuple(self.open))


def peer_render(text, page):
    text.delete("1.0", "end")
    names = [n for n in text.tag_names() if n != "sel"]
    if names:
        text.tag_delete(*names)
    PeerParser(text).feed(page)
    return text.get("1.0", "end")


def styled_page(spans=500, size=100_000, seed=5):
    rnd = random.Random(seed)
    words = "signal spectrum window filter sample rate gain phase noise level trigger scope".split()
    paragraphs, made = [], 0
    per = spans // 100
    while made < spans:
        parts = []
        for _ in range(per):
            colour = "#%02x%02x%02x" % (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
            styled = " ".join(rnd.choice(words) for _ in range(6))
            plain = " ".join(rnd.choice(words) for _ in range(20))
            parts.append(f'{plain} <span style="color: {colour}; font-size: {rnd.choice((12, 14, 18))}px">'
                         f"{styled}</span>")
            made += 1
        paragraphs.append("<p>" + " ".join(parts) + "</p>")
    page = "\n".join(paragraphs)
    filler = " ".join(rnd.choice(words) for _ in range(max(0, (size - len(page)) // 7)))
    return page + "\n<p>" + filler + "</p>"


def words(text):
    """The characters shown, white space aside: the view ends every text run
    with a space and lays out blocks; its list markers are its own."""
    return "".join(w for w in text.split() if w != "\u2022")


def run():
    root = tk.Tk()
    ours_w = zh.HTMLText(root, width=100, height=30)
    peer_w = tk.Text(root, width=100, height=30)
    ours_w.pack()
    peer_w.pack()
    root.update()
    pages = [
        ("help page", (Path(zh.__file__).parent / "html" / "index.html").read_text(encoding="utf-8")),
        ("100 KB, 500 styled spans", styled_page()),
    ]
    header("HTML rendering into a Tk text widget (ms per page; peer: plain-Python HTMLParser subclass)")

    def ours(page):
        ours_w.set_html(page)
        return ours_w.get("1.0", "end")

    for name, page in pages:
        res = compare(lambda: ours(page), lambda: peer_render(peer_w, page), prepare=words, tol=0,
                      same=lambda a, b: 0.0 if a == b else float("inf"), budget=3.0)
        line(f"{name} ({len(page) // 1000} KB)", len(page), res)
    print("(check: the same characters in the same order, white space and list markers aside. The view takes a tag per change of style")
    print(" with its own font, colours, justification and tab stops, and lays out blocks and lists; the peer")
    print(" inserts each run with the tags of its open elements)")
    root.destroy()


if __name__ == "__main__":
    run()
