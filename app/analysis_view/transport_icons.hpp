#pragma once
// The replay transport's icons: 24 × 24 stroked SVG texts, drawn as a mask in the button's
// text colour.

namespace vorla {
class IconSource;
}

namespace tarvolen {

const vorla::IconSource& to_start_icon();      // a bar, then a triangle pointing left
const vorla::IconSource& step_back_icon();     // a triangle pointing left, then a bar
const vorla::IconSource& play_icon();          // a triangle pointing right
const vorla::IconSource& pause_icon();         // two upright rounded bars
const vorla::IconSource& step_forward_icon();  // a bar, then a triangle pointing right
const vorla::IconSource& to_end_icon();        // a triangle pointing right, then a bar

}  // namespace tarvolen
