"""Text a zuvo canvas draws from its glyph cache against matplotlib's own
drawing of the same figure, shared by the Tk and Qt tests."""
import numpy as np
from matplotlib.backends.backend_agg import FigureCanvasAgg, RendererAgg

# Texts of every kind the glyphs are drawn for: turned, sized, without
# antialiasing, several lines, and mathtext (whose bars are boxes).
TEXTS = [("0.125 −3e5 Åg€", {}), ("turned", {"rotation": 90}), ("slanted", {"rotation": 33}),
         ("large", {"fontsize": 23}), ("jagged", {"antialiased": False}), ("two\nlines", {}),
         (r"$\frac{a}{b}\sqrt{x^2}$", {})]


def count_glyph_renders(monkeypatch, touch=None):
    """The number of glyphs each of matplotlib's own glyph drawings renders
    (a list filled as they run); `touch(renderer)` runs first in each."""
    real = RendererAgg._draw_text_glyphs_and_boxes
    rendered = []

    def counted(self, gc, x, y, angle, glyphs, boxes):
        if touch:
            touch(self)
        glyphs = list(glyphs)
        rendered.append(len(glyphs))
        real(self, gc, x, y, angle, glyphs, boxes)
    monkeypatch.setattr(RendererAgg, "_draw_text_glyphs_and_boxes", counted)
    return rendered


def assert_drawn_as_matplotlib(fig, canvas):
    """`canvas` draws `fig` to the byte as a plain Agg canvas does."""
    canvas.draw()
    plain = FigureCanvasAgg(fig)
    plain.draw()
    fig.set_canvas(canvas)
    assert bytes(canvas.buffer_rgba()) == bytes(plain.buffer_rgba())


def glyphs_match_matplotlib(fig, canvas, monkeypatch, rounds=12):
    """Draws TEXTS at random pens on `fig` through `canvas` and through a
    plain Agg canvas, `rounds` times, asserting the same bytes each time;
    then once more through `canvas`, asserting that no glyph is rendered
    again. True when the canvas's renderer drew from the cache."""
    rendered = count_glyph_renders(monkeypatch)
    width, height = fig.bbox.size
    rng = np.random.default_rng(11)
    for _ in range(rounds):
        for t in fig.texts[:]:
            t.remove()
        # Pens on an eighth of a pixel: the same places within a pixel
        # come back at other pixels.
        for text, style in TEXTS:
            x, y = rng.integers(0, 8 * int(min(width, height) - 40), 2) / 8
            fig.text(x / width, y / height, text, color="#ffffff", **style)
        assert_drawn_as_matplotlib(fig, canvas)
    rendered.clear()
    canvas.draw()
    assert sum(rendered) == 0
    return bool(rendered) and "_draw_text_glyphs_and_boxes" in vars(canvas.get_renderer())


def falls_back_to_matplotlib(fig, canvas, monkeypatch):
    """A matplotlib that draws its glyphs through more of the renderer than
    its text image: the text is drawn all the same, as matplotlib draws
    it, and that renderer draws its glyphs matplotlib's way from then on.
    True when it did."""
    # A part of the renderer the cache does not expect.
    rendered = count_glyph_renders(monkeypatch, touch=lambda renderer: renderer._renderer.clear)
    for t in fig.texts[:]:
        t.remove()
    for k, (text, style) in enumerate(TEXTS):
        fig.text(0.1 + 0.1 * k, 0.3, text, color="#ffffff", **style)
    assert_drawn_as_matplotlib(fig, canvas)
    rendered.clear()
    canvas.draw()
    return sum(rendered) > 0


def outcomes_match_matplotlib(fig, canvas, draw):
    """Runs `draw(renderer)` twice on the cleared renderer of `canvas` (the
    second time from whatever the first kept) and once on a plain Agg
    renderer of `fig`: the same exception, class and words, or none, and
    the same bytes each time. Returns the exception's class, or None."""
    plain = FigureCanvasAgg(fig).get_renderer()
    fig.set_canvas(canvas)
    results = []
    for renderer in (canvas.get_renderer(), canvas.get_renderer(), plain):
        renderer.clear()
        try:
            draw(renderer)
            error = None
        except Exception as e:  # noqa: BLE001 - the outcome is what is compared
            error = (type(e), str(e))
        results.append((error, bytes(renderer.buffer_rgba())))
    assert results[0] == results[2]
    assert results[1] == results[2]
    return results[2][0] and results[2][0][0]


def dejavu():
    from matplotlib.font_manager import findfont
    from matplotlib.ft2font import FT2Font
    return FT2Font(findfont("DejaVu Sans"))


def glyph(font, index, x, y, size=24, slant=0, extend=1):
    """A glyph as matplotlib's text drawing hands it on."""
    return (font, size, index, slant, extend, x, y)


def failing_after(items):
    yield from items
    raise KeyError("half-way")


def draw_cases():
    """(name, draw(renderer), the class matplotlib raises or None): the
    glyphs and boxes every way matplotlib's renderer takes them, TeX's
    generators included, and pens beyond FreeType's reach."""
    font = dejavu()
    a, g = font.get_char_index(ord("a")), font.get_char_index(ord("g"))

    def text(x, y, glyphs, boxes=list, angle=0.0):
        return lambda r: r._draw_text_glyphs_and_boxes(r.new_gc(), x, y, angle, glyphs(), boxes())

    far = 2.0 ** 24
    return [
        # TeX: slanted and stretched glyphs and the rules, all generators.
        ("tex", text(40.25, 60.5, lambda: (glyph(font, i, 9.5 * k, 1.0, 20, 0.167, 1.2) for k, i in enumerate((a, g))),
                     lambda: (b for b in [(0, 0, 40, 3), (0, -8, 30.5, 0.4)]), 12.0), None),
        ("rules only", text(10.0, 10.0, lambda: iter([]), lambda: (b for b in [(0, 0, 40, 3)])), None),
        ("lists", text(30.0, 30.0, lambda: [glyph(font, a, 0.0, 0.0), list(glyph(font, g, 14.0, 0.0))],
                       lambda: [(0, -4, 20, 1)]), None),
        ("glyphs failing half-way", text(30.0, 80.0, lambda: failing_after([glyph(font, a, 0.0, 0.0)]),
                                         lambda: [(0, 0, 40, 3)]), KeyError),
        ("not a glyph", text(30.0, 30.0, lambda: [glyph(font, a, 0.0, 0.0), (font, 24)]), ValueError),
        # The same glyph, at the same place within a pixel, near and then
        # out of FreeType's reach.
        ("beyond reach in x", lambda r: [text(x, 50.0, lambda: [glyph(font, g, 0.0, 0.0)])(r)
                                          for x in (20.25, 20.25 + far)], RuntimeError),
        ("beyond reach in y", lambda r: [text(20.25, y, lambda: [glyph(font, g, 0.0, 0.0)])(r)
                                          for y in (50.5, 50.5 - far)], RuntimeError),
        ("far, within reach", lambda r: [text(x, 50.0, lambda: [glyph(font, g, 0.0, 0.0)])(r)
                                          for x in (20.25, 20.25 + far / 2 + 64)], None),
        ("not a number", text(float("nan"), 50.0, lambda: [glyph(font, g, 0.0, 0.0)]), ValueError),
        # Nothing to draw, and no graphics context to read the colour from.
        ("no context", lambda r: r._draw_text_glyphs_and_boxes(None, 0.0, 0.0, 0.0, [], []), AttributeError),
    ]


def heap_in_use():
    """Bytes in use from malloc (C++ nodes, numpy's pixels and shapes) and
    from Python's small-object allocator (the array objects), as each
    rounds them; tracemalloc sees no C++ allocation. None off glibc."""
    import ctypes
    import os
    import sys
    import tempfile

    class Info(ctypes.Structure):
        _fields_ = [(n, ctypes.c_size_t) for n in ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks",
                                                      "fsmblks", "uordblks", "fordblks", "keepcost")]
    info = getattr(ctypes.CDLL(None), "mallinfo2", None)
    if info is None:
        return None
    info.restype = Info
    with tempfile.TemporaryFile() as f:
        saved = os.dup(2)
        os.dup2(f.fileno(), 2)
        try:
            sys._debugmallocstats()
        finally:
            os.dup2(saved, 2)
            os.close(saved)
        f.seek(0)
        stats = f.read().decode()
    small = next(int(line.split("=")[1].replace(",", "")) for line in stats.splitlines()
                 if line.startswith("# bytes in allocated blocks"))
    heap = info()
    return heap.uordblks + heap.hblkhd + small


def cache_is_bounded(canvas, bound):
    """What the cache holds of one font's glyphs, freed when the font goes,
    stays under `bound` bytes: 400 large glyphs (their bitmaps alone come
    to about 20 MB), and 12,000 small ones at different places within a
    pixel, whose bookkeeping outweighs their pixels. The font's own bytes,
    freed with it, are measured on a plain Agg renderer."""
    import gc

    import pytest
    from matplotlib.font_manager import findfont
    from matplotlib.ft2font import FT2Font
    if heap_in_use() is None:
        pytest.skip("needs glibc's mallinfo2")
    path = findfont("DejaVu Sans")
    large = [[glyph(None, index, 0.0, 0.0, size=180)] for index in range(36, 436)]
    # 30 glyphs at 20 x 20 places within a pixel, in 64ths.
    small = [[glyph(None, index, p % 20 / 64, p // 20 / 64, size=8) for p in range(400)] for index in range(36, 66)]

    def freed_with_font(renderer, texts):
        font = FT2Font(path)
        for t in texts:
            renderer._draw_text_glyphs_and_boxes(renderer.new_gc(), 20.0, 300.0, 0.0,
                                                 [(font, *g[1:]) for g in t], [])
        gc.collect()
        held = heap_in_use()
        del font
        gc.collect()
        return held - heap_in_use()
    plain = FigureCanvasAgg(canvas.figure).get_renderer()
    canvas.figure.set_canvas(canvas)
    renderer = canvas.get_renderer()
    for texts in (large, small):
        # The font keeps its last glyph's bitmap.
        own = freed_with_font(plain, texts[-1:])
        held = freed_with_font(renderer, texts) - own
        assert held < bound, held


def fonts_are_let_go(canvas, folder):
    """A font object matplotlib lets go dies although its glyphs were
    cached; a font file replaced at the same path and opened anew draws
    the new file, as matplotlib does."""
    import gc
    import shutil
    import weakref
    from matplotlib.font_manager import FontProperties, findfont
    from matplotlib.ft2font import FT2Font
    path = str(folder / "face.ttf")

    def drawn(renderer):
        font = FT2Font(path)
        renderer.clear()
        renderer._draw_text_glyphs_and_boxes(renderer.new_gc(), 30.0, 40.0, 0.0,
                                             [glyph(font, font.get_char_index(ord("Q")), 0.0, 0.0, size=31)], [])
        return font, bytes(renderer.buffer_rgba())
    plain = FigureCanvasAgg(canvas.figure).get_renderer()
    canvas.figure.set_canvas(canvas)
    shutil.copy(findfont("DejaVu Sans"), path)
    font, _ = drawn(canvas.get_renderer())
    gone = weakref.ref(font)
    del font
    gc.collect()
    assert gone() is None
    shutil.copy(findfont(FontProperties(family="DejaVu Sans", weight="bold")), path)
    assert drawn(canvas.get_renderer())[1] == drawn(plain)[1]


def replaced_renderer_is_freed_at_once(canvas):
    """A renderer the canvas replaces (a new size, a save at another
    resolution) is freed as soon as matplotlib drops it, with the cycle
    collector off, as matplotlib's own is."""
    import gc
    import io
    import weakref
    fig = canvas.figure
    fig.text(0.5, 0.5, "freed 0.25")
    canvas.draw()
    old = weakref.ref(canvas.get_renderer())
    collecting = gc.isenabled()
    gc.disable()
    try:
        fig.savefig(io.BytesIO(), format="png", dpi=fig.dpi * 2)
        w, h = fig.get_size_inches()
        fig.set_size_inches(w + 0.5, h)
        canvas.draw()
        assert old() is None
    finally:
        if collecting:
            gc.enable()


def renderer_stays_itself_while_learning(canvas, monkeypatch):
    """While matplotlib draws a glyph the cache has not seen, the canvas's
    renderer is left as it is: another thread reading its pixels then
    reads them, never a stand-in."""
    renderer = canvas.get_renderer()
    real = renderer._renderer
    seen = []
    count_glyph_renders(monkeypatch, touch=lambda _: seen.append(canvas.get_renderer()._renderer is real))
    canvas.figure.text(0.2, 0.4, "unseen 9.875", fontsize=17.25)
    canvas.draw()
    assert seen and all(seen)
