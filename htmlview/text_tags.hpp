// The Tk text tags of a finished render: one per snapshot, with its font,
// colours, justification, tab stops and link bindings.
#pragma once

#include "htmlview.hpp"
#include "render.hpp"

namespace zuvo::html {

// Makes each snapshot of `_w_tags` a tag over its range (`_w_tags_apply_all`).
void applyAll(Render& r, const py::handle& self);

}  // namespace zuvo::html
