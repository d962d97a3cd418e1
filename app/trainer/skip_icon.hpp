#pragma once
// The drill run view's skip icon: a static SVG drawn as a mask in the button's text colour.

namespace vorla {
class IconSource;
}

namespace tarvolen {

// A triangle pointing right against a bar, 24 × 24, stroked.
const vorla::IconSource& skip_icon();

}  // namespace tarvolen
