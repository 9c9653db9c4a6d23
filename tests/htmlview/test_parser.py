"""The parser: text, markers, white space and tags as a render leaves them in
a Tk text widget, the styles read back from the tags, and bad input."""
import tkinter as tk
import tkinter.font as tkfont

import pytest

import zuvo.Zuhtml as zh


@pytest.fixture
def text(tk_win):
    t = tk.Text(tk_win, background="white")
    t.pack()
    t.parser = zh.HTMLTextParser()
    return t


def render(t, html, strip=True):
    t.delete("1.0", "end")
    for name in t.tag_names():
        t.tag_delete(name)
    t.parser.w_set_html(t, html, strip)
    return t.get("1.0", "end-1c")


def tag_at(t, index):
    """The render's tag (a snapshot's index) over `index`."""
    names = [n for n in t.tag_names(index) if n != "sel"]
    assert len(names) == 1, names
    return names[0]


def style_at(t, index):
    name = tag_at(t, index)
    f = tkfont.nametofont(t.tag_cget(name, "font"), root=t)
    return {
        "fg": t.tag_cget(name, "foreground"), "bg": t.tag_cget(name, "background"),
        "justify": t.tag_cget(name, "justify"), "size": f.cget("size"), "family": f.cget("family"),
        "weight": f.cget("weight"), "slant": f.cget("slant"),
        "underline": bool(f.cget("underline")), "overstrike": bool(f.cget("overstrike")),
    }


@pytest.mark.parametrize(
    "html, expected",
    [
        ("<p>Hello   <b>big</b>\n\tworld</p>", "Hello big world"),
        ("<p>a</p>\u3000\x1c b<b>\u2003\u3000</b>c", "a\n\nb c"),
        ("one<p>two</p>three", "one\n\ntwo\n\nthree"),
        ("a<div>b</div>c", "a\nb\n\nc"),
        ("<ul><li>a<div>b</div>c</li></ul>", "\n\t\u2022\ta\nb\nc"),
        ("<h1>Title</h1>body", "Title\n\nbody"),
        ("x<br><br>y", "x\ny"),
        ("<pre>  keep\n\tthis</pre>", "  keep\n\tthis"),
        ("<pre><b>  tidy\n\tthis</b></pre>", "tidy this"),
        ("a &amp; b &#65;&#x42; &lt;c&gt;", "a & b AB <c>"),
        ("<ol><li>one</li><li>two</li></ol>", "\n\t1.\tone\n\t2.\ttwo"),
        ("<ol type='i'><li>x</li></ol>", "\n\t1.\tx"),
        ("<ul type='A'><li>x</li></ul>", "\n\t\u2022\tx"),
        ("<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", "\n\t1.\ta\n\t\t\t\u2022\tb\n\t2.\tc"),
        ("text<ul><li>x</li></ul>after", "text\n\n\t\u2022\tx\n\nafter"),
        ("<li>loose</li>", "loose"),
        ("<ul>inside<li>x</li></ul>", "\t\tinside\n\t\u2022\tx"),
        ("word\n\n\n\n", "word"),
    ],
)
def test_text_as_rendered(text, html, expected):
    assert render(text, html) == expected


def test_letter_markers_and_tab_stops(text):
    items = "".join(f"<li>i{n}</li>" for n in range(1, 29))
    out = render(text, f"<ol type='a'>{items}</ol>").split("\n")[1:]
    words = [line.split("\t")[1] for line in out]
    assert words[:3] == ["a.", "b.", "c."] and words[25:] == ["z.", "aa.", "ab."]
    upper = render(text, f"<ol type='A'>{items}</ol>").split("\n")[-1]
    assert upper == "\tAB.\ti28"
    render(text, "<ol><li>a<ul><li>b</li></ul></li></ol>")
    tabs = [tuple(str(v) for v in text.tk.splitlist(text.tag_cget(tag_at(text, i), "tabs")))
            for i in ("2.1", "3.4")]
    assert tabs == [("30", "right", "35", "left"), ("30", "right", "35", "left", "60", "right", "65", "left")]


@pytest.mark.parametrize(
    "n, word", [(1, "a"), (26, "z"), (27, "aa"), (52, "az"), (53, "ba"), (702, "zz"), (703, "aaa")]
)
def test_list_tag_letters(n, word):
    lt = zh.ListTag(True, "a")
    for _ in range(n):
        lt.add()
    assert lt.line_index() == word
    assert zh.ListTag(False, "A").line_index() == "\u2022" and zh.ListTag(True, "i").line_index() is None
    assert zh.ListTag.__init__.__annotations__ == {"ordered": bool}


def test_strip_off_keeps_text_as_given(text):
    assert render(text, "<p>a  b</p><br><ul><li>x</li></ul>\n", strip=False) == "a  b\t\u2022\tx\n"
    assert text.parser.html_tags == []


def test_trailing_strip_takes_at_most_three(text):
    text.parser._w = text
    text.insert("end", "x\n\n\n\n")
    text.parser._text_rstrip()
    assert text.get("1.0", "end-1c") == "x\n"
    text.delete("1.0", "end")
    text.insert("end", "x\t")
    text.parser._text_rstrip()
    assert text.get("1.0", "end-1c") == "x\t"


def test_styles_read_back_from_tags(text):
    render(text, '<p style="color: #FF0000; background-color: yellow; text-align: center">red</p>'
                 '<u>under</u> <span style="text-decoration: line-through">struck</span> '
                 '<a href="http://x.org/">link</a> <b><i>bi</i></b> <mark>m</mark>')
    index = {w: text.search(w, "1.0") for w in ("red", "under", "struck", "link", "bi", "m ")}
    red = style_at(text, index["red"])
    assert (red["fg"], red["bg"], red["justify"], red["size"]) == ("#ff0000", "yellow", "center", 14)
    assert style_at(text, index["under"])["underline"] and not style_at(text, index["under"])["overstrike"]
    assert style_at(text, index["struck"])["overstrike"] and not style_at(text, index["struck"])["underline"]
    link = style_at(text, index["link"])
    assert link["fg"] == "blue" and link["underline"]
    bi = style_at(text, index["bi"])
    assert (bi["weight"], bi["slant"], bi["fg"], bi["bg"]) == ("bold", "italic", "black", "white")
    assert style_at(text, text.search("m", index["bi"]))["bg"] == "yellow"


@pytest.mark.parametrize(
    "size, expected",
    [("20px", 20), ("20PX", 20), ("12.5px", 14), ("150%", 21), ("75%", 10), ("14", 14), ("2em", 14),
     ("0px", 0), ("\u00b2\u2070px", 14), ("99999px", 14)],
)
def test_font_size_rules(text, size, expected):
    render(text, f'<span style="font-size:{size}">w</span>')
    assert style_at(text, "1.0")["size"] == expected


def test_heading_sizes_and_families(text, monkeypatch):
    render(text, '<h1>big</h1><h1 style="font-size:50%">half</h1><h6>small</h6>')
    assert [style_at(text, text.search(w, "1.0"))["size"] for w in ("big", "half", "small")] == [32, 7, 10]
    families = [f for f in tkfont.families(text) if "," not in f and f.strip() == f and f]
    installed = families[0]
    render(text, f'<span style="font-family: NoSuchFont, {installed}">ff</span><pre>pp</pre>'
                 '<pre style="font-family: nosuch">qq</pre>')
    p = text.parser
    assert style_at(text, "1.0")["family"] == installed.lower()
    assert style_at(text, text.search("pp", "1.0"))["family"] == p.PREFORMATTED_FONT_FAMILY
    assert style_at(text, text.search("qq", "1.0"))["family"] == p.DEFAULT_TEXT_FONT_FAMILY


def test_stack_operations(text):
    p = text.parser
    render(text, "")
    assert list(p._w_tags) == ["1.0"] and p.hlink_slots == []
    assert p._stack_get_main_key("image") == "bind" and p._stack_get_main_key("config") == "config"
    with pytest.raises(ValueError, match="^key nope doesn't exists$"):
        p._stack_get_main_key("nope")
    p._stack_add("b", "weight", "bold")
    p._stack_add("b", "weight")
    p._stack_add("i", "weight", "light")
    assert p._stack_index("b", "weight") == 2
    assert p._stack_pop("b", "weight") == "bold"
    assert p.stack["font"]["weight"] == [("__DEFAULT__", "normal"), ("b", "bold"), ("i", "light")]
    assert p._stack_pop("x", "weight") is None and p._stack_pop("__DEFAULT__", "slant") is None


def test_parse_attrs(text):
    p = text.parser
    got = p._parse_attrs([("STYLE", " Color : RED ;; font-size: 2px; bogus; a:b:c"), ("style", "color: blue"),
                          ("href", " HTTP://X "), ("class", "c"), ("style", None)])
    assert got == {"style": {"color": "blue", "font-size": "2px", "a": "b"}, "href": " HTTP://X ",
                   "src": None, "width": None, "height": None, "type": None}


@pytest.mark.parametrize(
    "style",
    ["\x1cCOLOR\x0b:\x1f Red\x0c;;\tA:B:C;:x;y:;", "color: r\u00e9d; font-size: 2px", "", ";", "a:b;a:c;x"],
)
def test_style_text_read_as_split_strip_lower(text, style):
    expected = {}
    for piece in style.split(";"):
        parts = piece.split(":")
        if len(parts) >= 2:
            expected[parts[0].strip().lower()] = parts[1].strip().lower()
    got = text.parser._parse_attrs([("style", style)])["style"]
    assert got == expected and list(got) == list(expected)


@pytest.mark.parametrize(
    "attrs",
    [
        [("style", "color: #00FF00; FONT-SIZE: 20PX"), ("style", "color: red; text-align: right")],
        [("STYLE", "background-color:Yellow;text-decoration: underline"), ("href", "http://x.org/")],
        [("style", "font-size: 1\u0663px; color: r\u00e9d"), ("style", "text-decoration: line-through")],
        [("style", "font-size: 250%; x: y"), ("style", None), ("style", "")],
    ],
)
def test_start_tag_reads_attributes_as_the_parsed_dict(text, attrs):
    """The start-tag handler reads a tag's attributes without making the dict
    of parsed attributes: it must push what `_parse_styles` pushes from it."""
    p = text.parser
    tops = lambda: {k: stack[-1][1] for main in p.stack.values() for k, stack in main.items()}
    for tag in ("p", "a"):
        markup = " ".join(f'{n}="{v}"' if v is not None else n for n, v in attrs)
        render(text, f"<{tag} {markup}>x")
        by_handler = tops()
        render(text, "")
        p._w = text
        p._parse_styles(tag, p._parse_attrs(attrs))
        if tag == "a":
            p._stack_add("a", "link", p._parse_attrs(attrs)["href"])
        assert by_handler == tops()


@pytest.mark.parametrize(
    "html",
    [
        "<p>open <b>bold <i>both",
        '<span style="color: rgb(1,2,3); background-color: nosuch; text-align: justify">x</span>',
        "<span style>plain</span>",
        '<img src="nothing.png" width="\u00b9\u00b2">after',
        "<p style=\"color:\">empty</p> &#99999999; &#xZZ;",
        "<ul></li></ul></ol></p><li>x",
        '<span style="color: \ud800">a\ud800b</span><pre>\udfff</pre>',
    ],
)
def test_bad_input_renders_and_tags_every_piece(text, html):
    out = render(text, html)
    assert out.strip()
    for i in range(len(out)):
        assert [n for n in text.tag_names(f"1.0+{i}c") if n != "sel"], (out, i)
    assert render(text, "<p>clean</p>") == "clean"
    assert style_at(text, "1.0")["fg"] == "black" and style_at(text, "1.0")["weight"] == "normal"


def test_unterminated_markup_does_not_leak(text):
    render(text, "before <b class='x")
    assert render(text, "after") == "after"
    assert style_at(text, "1.0")["weight"] == "normal"


def test_refuses_text_that_is_not_str(text):
    with pytest.raises(TypeError, match=r"^HTMLTextParser\.w_set_html: html must be a str, got b'x'"):
        text.parser.w_set_html(text, b"x", True)


def test_charref_handler(text):
    text.parser._w = text
    text.parser.handle_charref("65")
    text.parser.handle_charref("x41")
    text.parser.handle_charref("")
    assert text.get("1.0", "end-1c") == "A"


@pytest.fixture
def pictures(tmp_path):
    from PIL import Image

    Image.new("RGB", (40, 30), "red").save(tmp_path / "a.png")
    return tmp_path


def images_in(t):
    return [t.image_cget(index, "image") for _, _, index in t.dump("1.0", "end", image=True)]


def picture_sizes(t):
    return [(t.tk.call("image", "width", i), t.tk.call("image", "height", i)) for i in images_in(t)]


def test_pictures_sizes_missing_and_cache(text, pictures, monkeypatch):
    import PIL.Image

    opened = []
    real_open = PIL.Image.open
    monkeypatch.setattr(PIL.Image, "open", lambda p, *a, **k: opened.append(p) or real_open(p, *a, **k))
    a = str(pictures / "a.png")
    render(text, f'<img src="{a}"><img src="{a}" width="100"><img src="{a}" width="10" height="5">'
                 f'<img src="{a}" width="100px"><img src="{pictures / "none.png"}">end')
    assert picture_sizes(text) == [(40, 30), (100, 30), (10, 5), (40, 30)]
    assert len(opened) == 1 and text.get("1.0", "end-1c") == "end"
    render(text, f'<img src="{a}">')
    assert len(opened) == 1 and len(text.parser.images) == 1
    # a file changed on disk is read again
    PIL.Image.new("RGB", (8, 9), "blue").save(pictures / "a.png")
    import os

    os.utime(pictures / "a.png", ns=(1, 1))
    render(text, f'<img src="{a}">')
    assert len(opened) == 2 and picture_sizes(text) == [(8, 9)]


def test_relative_pictures_count_from_the_page_folder(text, pictures):
    text.parser.image_folder = str(pictures)
    render(text, '<img src="a.png">')
    assert picture_sizes(text) == [(40, 30)]


class AskingParser(zh.HTMLTextParser):
    """A subclass: its render asks Tk about the end of the text each time."""


def layout(t, parser, html):
    t.delete("1.0", "end")
    for name in t.tag_names():
        t.tag_delete(name)
    parser.w_set_html(t, html, True)
    ranges = [(n, [str(i) for i in t.tag_ranges(n)]) for n in t.tag_names() if n != "sel"]
    return t.get("1.0", "end"), ranges, list(parser._w_tags.items())


def test_followed_end_agrees_with_asking_tk(text, pictures):
    a = str(pictures / "a.png")
    pages = [
        (zh.__file__.rsplit("/", 1)[0] + "/html/index.html", None),
        (None, f'x<img src="{a}"> after <b>b </b><img src="{a}"><p> p </p><ol><li>a <li>b</ol>'),
        (None, "emoji \U0001F600 then <b>bold</b> <p>para</p> tail  "),
        (None, "<pre>  pre\n\n</pre>  <div> d </div><ul><li>x</li></ul> \u00a0 end"),
        (None, '<h2 style="text-align:center">h</h2><a href="http://x.org/"><i>l</i></a><span style="color:#123;'
               'background-color:#fee;text-decoration:underline;font-size:150%">s</span><mark>m</mark><u>u</u>'),
    ]
    for path, html in pages:
        if path:
            html = open(path, encoding="utf-8").read()
        assert layout(text, text.parser, html) == layout(text, AskingParser(), html)


def test_each_tag_covers_the_range_its_indexes_name(text, pictures):
    # Empty elements, a picture, a code point Tk counts twice and white
    # space cut at the end leave tags that cover nothing or end past the text.
    a = str(pictures / "a.png")
    pages = [
        "<p>a <b></b><i>x</i>   </p>  <ul><li>one</li><li><b>two</b></li></ul><span>  </span>\n\n<b> </b>",
        f'<h1>T</h1><pre>  a\n b  </pre><img src="{a}"><a href="x">link</a><code></code><b>end   </b>   ',
        "<p><span style='color: red'>\U0001F600 wide</span> after <mark>m</mark></p><b></b>",
        "<div>a</div><div></div><div><b>b</b>   </div>   <p>   </p>",
    ]
    for html in pages:
        for strip in (True, False):
            render(text, html, strip)
            got = {n: [str(i) for i in text.tag_ranges(n)] for n in text.tag_names()}
            for name in text.tag_names():
                text.tag_remove(name, "1.0", "end")
            for name, snap in text.parser._w_tags.items():
                text.tag_add(name, snap["start_index"], snap["end_index"])
            assert got == {n: [str(i) for i in text.tag_ranges(n)] for n in text.tag_names()}, (html, strip)


def test_loaded_fonts_and_colours_are_the_last_pages_only(text):
    render(text, "".join(f'<span style="color: #0000{i:02x}">x</span>' for i in range(40)))
    render(text, '<span style="color: #ff0000">y</span> <b>z</b>')
    keeper = text.parser._keeper
    items = keeper.find_all()
    fills = {keeper.itemcget(i, "fill") for i in items if keeper.type(i) == "line"}
    fonts = {keeper.itemcget(i, "font") for i in items if keeper.type(i) == "text"}
    assert fills == {"black", "white", "#ff0000"} and len(fonts) == 2
    assert fonts == {text.tag_cget(tag_at(text, i), "font") for i in ("1.0", "1.2")}
    assert keeper.winfo_manager() == ""


def test_parser_outlives_its_widgets_and_interpreter(tk_win):
    parser = zh.HTMLTextParser()
    page = '<span style="color: #123456">c</span> <b>b</b>'

    def shown(t):
        t.parser = parser
        out = render(t, page)
        return out, style_at(t, "1.0")["fg"], style_at(t, "1.2")["weight"]

    first = tk.Text(tk_win)
    assert shown(first) == ("c b", "#123456", "bold")
    first.destroy()  # the fonts and colours it kept loaded go with it
    assert shown(tk.Text(tk_win)) == ("c b", "#123456", "bold")
    assert parser._keeper.winfo_exists() and len(parser._keeper.find_all()) == 5
    other = tk.Tk()
    try:
        assert shown(tk.Text(other)) == ("c b", "#123456", "bold")
    finally:
        other.destroy()
    assert shown(tk.Text(tk_win)) == ("c b", "#123456", "bold")


def test_a_failing_page_keeps_the_text_before_the_failure(text, tmp_path):
    bad = tmp_path / "bad.png"
    bad.write_bytes(b"not a picture")
    with pytest.raises(Exception):
        render(text, f'<p>before  it</p> one <b>two</b><img src="{bad}"> after')
    assert text.get("1.0", "end-1c") == "before it\n\none two "
