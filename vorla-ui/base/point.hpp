#pragma once
// Point: a position or a displacement in the Ui's physical pixels, y growing downwards.

namespace vorla {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Point&) const = default;
};

}  // namespace vorla
