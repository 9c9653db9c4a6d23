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
    ]


def cache_is_bounded(canvas, bound):
    """Draws 400 different large glyphs through `canvas`'s renderer; what
    stays allocated afterwards, the cache included, must stay under
    `bound` bytes (the glyphs' bitmaps alone come to about 20 MB)."""
    import gc
    import tracemalloc
    font = dejavu()
    renderer = canvas.get_renderer()
    gc.collect()
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        drawn = 0
        for index in range(36, 436):
            renderer._draw_text_glyphs_and_boxes(renderer.new_gc(), 20.0, 300.0, 0.0,
                                                 [glyph(font, index, 0.0, 0.0, size=180)], [])
            drawn += 1
        gc.collect()
        grown = tracemalloc.get_traced_memory()[0] - before
    finally:
        tracemalloc.stop()
    assert drawn == 400
    assert grown < bound, grown


def fonts_are_let_go(canvas, monkeypatch):
    """A font object matplotlib lets go dies although its glyphs stay
    cached, and the same font file opened anew draws from the cache."""
    import gc
    import weakref
    renderer = canvas.get_renderer()

    def draw(font):
        renderer._draw_text_glyphs_and_boxes(renderer.new_gc(), 30.0, 40.0, 0.0,
                                             [glyph(font, font.get_char_index(ord("Q")), 0.0, 0.0, size=31)], [])
    font = dejavu()
    draw(font)
    gone = weakref.ref(font)
    del font
    gc.collect()
    assert gone() is None
    rendered = count_glyph_renders(monkeypatch)
    draw(dejavu())
    assert sum(rendered) == 0
