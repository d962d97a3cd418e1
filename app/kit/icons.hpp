#pragma once
// The app's icons: static SVG texts with their hash, drawn as a mask in the icon's text colour.

namespace vorla {
class IconSource;
}

namespace tarvolen {

// Two crossing arrows, 24 × 24, stroked.
const vorla::IconSource& shuffle_icon();

}  // namespace tarvolen
