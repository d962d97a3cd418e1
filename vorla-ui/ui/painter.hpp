#pragma once
// Painter: the paint context a custom widget or chart draws through. Shapes the renderer
// draws natively (rects, boxes, lines, polylines, shadows) are recorded as they are; discs,
// rings, polygons and gradients become meshes, built in one pass into lists reserved at their
// final size. Disc, ring and polygon meshes fade their outer edge over a fringe of one logical
// pixel of transparent vertices, since the renderer does not anti-alias meshes; gradients
// have hard edges. Invalid input records nothing; no operation fails.

#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

// A label shaped by its owner (a chart's text): its width and its glyphs placed relative to
// the label's layout origin.
struct ShapedLabel {
    struct Placed {
        float x = 0.0f;
        float y = 0.0f;
        text::GlyphKey key{};
    };
    float width = 0.0f;
    std::vector<Placed> glyphs;
};

struct GradientStop {
    float position = 0.0f;  // 0 the bottom edge, 1 the top
    Rgba color{};
};

// The drawing interface charts paint through, in its fixed slot order.
class MeshPainter {
  public:
    virtual ~MeshPainter() = default;
    virtual float scale_factor() const = 0;
    virtual void fill_rect(const Rect& rect, Rgba color) = 0;
    virtual void rounded_rect(const Rect& rect, Rgba fill, float radius, float border_width,
                              Rgba border_color) = 0;
    virtual void circle(float x, float y, float radius, Rgba color) = 0;
    virtual void line(float x0, float y0, float x1, float y1, float width, Rgba color) = 0;
    virtual void polyline(std::vector<Point> points, float width, Rgba color) = 0;
    virtual void dashed_line(float x0, float y0, float x1, float y1, float width, Rgba color,
                             float dash, float gap) = 0;
    virtual void fill_polygon(std::span<const Point> points, Rgba color) = 0;
    virtual void circle_mesh(float x, float y, float inner_radius, float radius, Rgba color) = 0;
    virtual void vertical_gradient(const Rect& rect, std::span<const GradientStop> stops) = 0;
    virtual void area_fill(std::span<const Point> points, float baseline, Rgba top,
                           Rgba bottom) = 0;
    // Alignment 0 left, 1 centre, 2 right of x.
    virtual void text(const ShapedLabel& label, float x, float y, std::uint8_t alignment,
                      Rgba color) = 0;
    virtual void shadow(const Rect& rect, float radius, float blur, Rgba color) = 0;
    virtual void push_clip(const Rect& rect) = 0;
    virtual void pop_clip() = 0;
};

class Painter final : public MeshPainter {
  public:
    // `keep_painting` is the Ui's flag asking for another frame while something moves.
    Painter(PaintList& list, float scale_factor, bool& keep_painting)
        : list_(&list), scale_(scale_factor), keep_painting_(&keep_painting) {}

    PaintList& list() { return *list_; }
    // Asks for another frame: the widget is still moving.
    void request_redraw() { *keep_painting_ = true; }

    float scale_factor() const override { return scale_; }
    void fill_rect(const Rect& rect, Rgba color) override;
    void rounded_rect(const Rect& rect, Rgba fill, float radius, float border_width,
                      Rgba border_color) override;
    void circle(float x, float y, float radius, Rgba color) override;
    void line(float x0, float y0, float x1, float y1, float width, Rgba color) override;
    void polyline(std::vector<Point> points, float width, Rgba color) override;
    void dashed_line(float x0, float y0, float x1, float y1, float width, Rgba color,
                     float dash, float gap) override;
    void fill_polygon(std::span<const Point> points, Rgba color) override;
    void circle_mesh(float x, float y, float inner_radius, float radius, Rgba color) override;
    void vertical_gradient(const Rect& rect, std::span<const GradientStop> stops) override;
    void area_fill(std::span<const Point> points, float baseline, Rgba top,
                   Rgba bottom) override;
    void text(const ShapedLabel& label, float x, float y, std::uint8_t alignment,
              Rgba color) override;
    void shadow(const Rect& rect, float radius, float blur, Rgba color) override;
    void push_clip(const Rect& rect) override;
    void pop_clip() override;

    // One mesh of the caller's triangles, taken over unchecked.
    void add_mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // The label's glyphs with its layout origin at (x, y); nothing for a label without glyphs.
    void add_label(const ShapedLabel& label, float x, float y, Rgba color);

  private:
    // The fringe width: one logical pixel, none for an unusable scale.
    float fringe() const;

    PaintList* list_;
    float scale_;
    bool* keep_painting_;
};

}  // namespace vorla
