#pragma once
// Rect: a laid-out box, x and y of its top-left corner and its size, y growing downwards.
// Inside layout, paint and input the unit is physical pixels.

namespace vorla {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Left and top edges inside, right and bottom edges outside.
    bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace vorla
