#pragma once
// The query a container lays a child out with once the child's border box is decided: both
// sizes fixed, the same room on each axis, percentages against the container's content box.

#include "vorla-ui/flex/engine.hpp"

namespace vorla::flex::detail {

// `content_w` / `content_h` when that size came from the child's content, which makes it no
// basis for the child's own percentages.
inline Query final_query(float w, float h, float pct_w, float pct_h, bool content_w = false,
                         bool content_h = false) {
    Query q;
    q.known_w = w;
    q.known_h = h;
    q.avail_w = AvailableSpace::definite(w);
    q.avail_h = AvailableSpace::definite(h);
    q.parent_w = pct_w;
    q.parent_h = pct_h;
    q.content_w = content_w;
    q.content_h = content_h;
    return q;
}

}  // namespace vorla::flex::detail
