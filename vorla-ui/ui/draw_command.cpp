// Editing recorded commands in place: the motion transform, the drag preview's move and
// shrink, and the disabled fade.

#include "vorla-ui/ui/draw_command.hpp"

#include "vorla-ui/overloaded.hpp"

namespace vorla {
namespace {

// Visits every placed origin of the command (rects, points, glyphs, vertices: all have x and
// y) with `at` and every colour with `paint`; an Image's tint counts only with `tint`.
template <class At, class Paint>
void edit(DrawCommand::Variant& value, At&& at, Paint&& paint, bool tint) {
    // There is no catch-all case, so a new command type does not compile until its places and
    // colours are listed here.
    std::visit(Overloaded{
                   [&](DrawCommand::FilledRect& c) {
                       at(c.rect);
                       paint(c.color);
                   },
                   [&](DrawCommand::Box& c) {
                       at(c.rect);
                       paint(c.fill);
                       paint(c.border_color);
                   },
                   [&](DrawCommand::Glyphs& c) {
                       // A run has no origin of its own, so each glyph has to be moved.
                       for (Glyph& g : c.glyphs) at(g);
                       paint(c.color);
                   },
                   [&](DrawCommand::Image& c) {
                       at(c.rect);
                       if (tint) paint(c.tint);
                   },
                   [&](DrawCommand::Svg& c) {
                       at(c.position);
                       paint(c.color);
                   },
                   [&](DrawCommand::Line& c) {
                       at(c.start);
                       at(c.end);
                       paint(c.color);
                   },
                   [&](DrawCommand::Polyline& c) {
                       for (Point& p : c.points) at(p);
                       paint(c.color);
                   },
                   [&](DrawCommand::Mesh& c) {
                       for (MeshVertex& v : c.vertices) {
                           // Each vertex has its own place and colour; the indices only name
                           // vertices and stay valid.
                           at(v);
                           paint(v.color);
                       }
                   },
                   [&](DrawCommand::Shadow& c) {
                       at(c.rect);
                       paint(c.color);
                   },
                   [&](DrawCommand::PushClip& c) { at(c.rect); },
                   [](DrawCommand::PopClip&) {},
               },
               value);
}

}  // namespace

void DrawCommand::offset_and_fade(float dx, float dy, float factor) {
    edit(
        value,
        [&](auto& place) {
            place.x += dx;
            place.y += dy;
        },
        [&](Rgba& color) { color.a *= factor; }, true);
}

// Moves first, with a fade of 1 that leaves the alpha unchanged, then scales sizes only. A rect at
// x 100 and 200 wide, moved by 30 at 0.85, ends at x 130 and 170 wide. Glyphs, lines, polylines
// and meshes reach the catch-all and are only moved.
void DrawCommand::offset_scaled(float dx, float dy, float factor) {
    offset_and_fade(dx, dy, 1.0f);
    auto scale = [factor](Rect& rect) {
        rect.width *= factor;
        rect.height *= factor;
    };
    std::visit(Overloaded{
                   [&](DrawCommand::FilledRect& c) { scale(c.rect); },
                   [&](DrawCommand::Box& c) { scale(c.rect); },
                   [&](DrawCommand::Image& c) { scale(c.rect); },
                   [&](DrawCommand::Svg& c) {
                       c.width *= factor;
                       c.height *= factor;
                   },
                   [&](DrawCommand::Shadow& c) { scale(c.rect); },
                   [&](DrawCommand::PushClip& c) { scale(c.rect); },
                   [](auto&) {},
               },
               value);
}

// Leaves places alone and passes false for the tint. Calls add up: dimming twice by 0.5 leaves a
// quarter of the alpha.
void DrawCommand::dim(float factor) {
    edit(value, [](auto&) {}, [&](Rgba& color) { color.a *= factor; }, false);
}

// A caller notes the list's size before painting and passes it as start, so earlier commands stay
// as they are. A start at or past the end changes nothing.
void offset_and_fade(PaintList& list, std::size_t start, float dx, float dy, float factor) {
    for (std::size_t i = start; i < list.size(); ++i)
        list[i].offset_and_fade(dx, dy, factor);
}

}  // namespace vorla
