// Text drawn from glyphs rendered once.
//
// matplotlib's Agg renderer rasterizes every glyph of every tick label
// anew at each draw, through FreeType: over a third of the time a live
// plot takes to draw. The bitmap FreeType makes of a glyph depends on the
// face, its size, the resolution, the hinting, the antialiasing, the
// turn, and where the pen stands within its pixel (in 64ths); a whole
// pixel further only moves the bitmap. A renderer given the cache keeps
// each bitmap it has drawn under those (the face by the font object that
// drew it, known by a weak reference, so that a font matplotlib lets go is
// freed with its glyphs), the most recently used within a bound in bytes,
// and draws it again from there: the same pixels, at a few microseconds a
// glyph. Whatever the cache cannot know (numbers of other types, pens near
// FreeType's reach) matplotlib draws, so the outcome, errors included, is
// always matplotlib's. The cache holds no renderer: what a renderer holds
// of it knows the renderer by a weak reference, and a glyph is learnt on a
// stand-in, never by changing the renderer another thread may read.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::charts {

// Has the Agg renderer `renderer` draw its glyphs through the cache (once;
// a renderer of a matplotlib that draws its text otherwise is left as it
// is).
void cacheGlyphs(const py::object& renderer);

// A subclass of the Agg canvas class `base` (of the same name, in the
// calling module) whose renderers draw their text through the cache.
py::object glyphCachingCanvas(const py::object& base);

}  // namespace zuvo::charts
