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
