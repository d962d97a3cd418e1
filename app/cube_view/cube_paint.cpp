// The cube view's paint: the frame's state, the 26 cubies in painter's order, and each
// cubie's body, sticker walls, sticker tops and logo appended to one mesh.

#include "app/cube_view/cube_paint.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/cube_view/cube_view.hpp"
#include "app/scene/face_frame.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {

// With unit vectors the dot product is the cosine between the flat normal and the direction to the
// camera, and max_tilt is compared with it as a sine. At 0.5, the sine of 30 degrees, the top
// counts as hidden once the normal is 120 degrees or more from the camera; at 0, from 90 degrees
// on.
bool sticker_top_hidden(float max_tilt, Vec3 normal, Vec3 point) {
    return -max_tilt >= dot(normal, normalize(camera - point));
}

namespace {

constexpr float sticker_lift = 0.502f;  // a sticker's top above its cubie's centre
constexpr float cap_lift = 0.49f;       // a body face above its cubie's centre
// The U centre cubie's height of 1 plus sticker_lift, which puts the logo level with that
// sticker's top.
constexpr Vec3 logo_lift{0, 1.5020001f, 0};

// v^24, for a highlight of exponent 48 taken from a squared cosine.
float power24(float v) {
    const float v2 = v * v, v4 = v2 * v2, v8 = v4 * v4, v16 = v8 * v8;
    return v16 * v8;
}

vorla::Rgba scaled(vorla::Rgba c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// Cubie coordinates are -1, 0 or 1, so a step off the cube gives a 2 and fails. The core at (0, 0,
// 0) counts as inside although it is not among the 26 drawn, so sides facing it stay covered.
bool inside_cube(Vec3 p) {
    return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) < 1.5f;
}

// The turn being animated at the frame's instant.
struct Turning {
    // The turning face's outward vector in cube space, before the view's orientation is applied.
    Vec3 axis;
    float angle = 0.0f;  // radians about the axis
};

// Appends one frame's geometry to the mesh.
class FrameDraw {
  public:
    FrameDraw(const CubeScene& scene, CubeFrame& frame, const vorla::Rect& rect,
              std::optional<Turning> turning)
        : scene_(scene), frame_(frame), mesh_(frame.mesh), turning_(turning) {
        centre_ = {rect.x + rect.width / 2, rect.y + rect.height / 2};
        // The cube's bounding sphere (radius 2.6) seen at its nearest point spans 0.47 of
        // the shorter side each way.
        scale_ = std::min(rect.width, rect.height) * 0.47f * 7.4f / 2.6f;
        // The body lists its patches face by face: each direction's run, found once.
        for (std::size_t i = 0; i < axis_directions.size(); ++i) {
            // This needs the patches of one direction to be consecutive. A direction without
            // patches gets an empty span. The spans point into the scene's body, so the scene must
            // outlive this object.
            const auto& body = scene.body;
            const auto first = std::find_if(body.begin(), body.end(), [&](const BodyPatch& p) {
                return p.face == axis_directions[i];
            });
            const auto last = std::find_if(first, body.end(), [&](const BodyPatch& p) {
                return !(p.face == axis_directions[i]);
            });
            patches_[i] = {first, last};
        }
    }

    // The dot product is 1 for cubies in the turning layer and 0 or -1 for the others, so 0.5
    // separates them.
    bool in_layer(Vec3 c) const { return turning_ && dot(turning_->axis, c) > 0.5f; }

    // Whether a cubie next to `c` in direction `d` hides that side of `c`: it exists and
    // does not move apart from `c` in the turn under way.
    bool present(Vec3 c, Vec3 d) const {
        // While U turns, the cubie at (0, 1, 0) and the core below it are on different sides of
        // the cut, so the result is false and the cubie's underside is drawn.
        const Vec3 n = c + d;
        if (!inside_cube(n)) return false;
        return !turning_ || (dot(turning_->axis, n) > 0.5f) == (dot(turning_->axis, c) > 0.5f);
    }

    void body(const CubieRecord& cubie);
    void stickers(const CubieRecord& cubie, const FaceletPlaces& places);
    void logo(const CubieRecord& cubie, std::uint8_t logo_turns);

  private:
    // Read this before adding a shape's vertices: it is the base that the shape's own indices are
    // offset by.
    std::uint32_t next_index() const { return static_cast<std::uint32_t>(mesh_.vertices.size()); }

    void vertex(Vec3 p, vorla::Rgba color) {
        // Perspective division by the distance to the camera at z = 10, so p.z must stay below 10.
        // For a shorter side of 400, scale_ is about 535, and a point at x = 2.6, z = 2.6 lands
        // 535 / 7.4 * 2.6 = 188 pixels from the centre. The y term is subtracted because pixels
        // count downwards.
        const float s = scale_ / (10 - p.z);
        mesh_.vertices.push_back(
            {color.r, color.g, color.b, color.a, centre_.x + p.x * s, centre_.y - p.y * s});
    }

    // A quad of view-space corners with their normals: two triangles.
    void quad(const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& n, vorla::Rgba base) {
        // Corners must go round the outline in order, since both triangles share the diagonal from
        // corner 0 to corner 2.
        const std::uint32_t first = next_index();
        for (int k = 0; k < 4; ++k) vertex(p[k], shade(p[k], n[k], base));
        for (const std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(first + k);
    }

    // A flat quad around `centre` (cube space) facing along the frame's normal, `extents` along
    // (+A1, +A2), (-A1, +A2), (-A1, -A2), (+A1, -A2).
    void plate(const Rotation& o, Vec3 centre, const FaceFrame& f,
               const std::array<Vec2, 4>& extents) {
        constexpr std::array<Vec2, 4> signs{Vec2{1, 1}, Vec2{-1, 1}, Vec2{-1, -1}, Vec2{1, -1}};
        std::array<Vec3, 4> p;
        for (int k = 0; k < 4; ++k)
            p[k] = o(centre + (signs[k].x * extents[k].x) * f.first +
                     (signs[k].y * extents[k].y) * f.second);
        const Vec3 n = o(f.normal);
        quad(p, {n, n, n, n}, scene_.look.color(ColorTarget::Gap));
    }

    const CubeScene& scene_;
    CubeFrame& frame_;
    CubeMesh& mesh_;
    std::optional<Turning> turning_;
    Vec2 centre_;
    float scale_ = 0.0f;
    // Indexed like axis_directions.
    std::array<std::span<const BodyPatch>, 6> patches_;
};

// For each side not covered by a neighbour, draws the seam plate, then the cap, then the rim
// patches. With no depth buffer that order decides what shows where they overlap. Each part is
// tested against the camera separately.
void FrameDraw::body(const CubieRecord& cubie) {
    const Vec3 c = cubie.position;
    const Rotation o = cubie.orientation.matrix();
    // The small margin keeps rounding from making a patch that ends at the flat part's edge count
    // as lying on the rim.
    const float rim_from = scene_.flat_half + 0.00001f;
    const Vec3 origin = o(c);
    for (std::size_t side = 0; side < axis_directions.size(); ++side) {
        const Vec3 d = axis_directions[side];
        if (present(c, d)) continue;
        const FaceFrame f = face_frame(d);
        // Neighbours along +A1, -A1, +A2, -A2.
        const bool p1 = present(c, f.first), m1 = present(c, -f.first);
        const bool p2 = present(c, f.second), m2 = present(c, -f.second);
        // Neighbour flags by corner, in the corner order of plate(): (+A1, +A2), (-A1, +A2), (-A1,
        // -A2), (+A1, -A2).
        const std::array<bool, 4> along1{p1, m1, m1, p1}, along2{p2, p2, m2, m2};
        const Vec3 normal = o(d);

        if (scene_.rounded) {
            const Vec3 centre = c + scene_.seam_depth * d;
            // For a flat plate, one point decides for all of it: the dot product with the normal
            // is the same anywhere in its plane.
            if (faces_camera(normal, o(centre))) {
                std::array<Vec2, 4> extents;
                for (int k = 0; k < 4; ++k) {
                    const bool a = along1[k], b = along2[k];
                    // A corner reaches 0.5, the boundary between cubies, towards a neighbour so
                    // that the two plates meet. With a neighbour along A1 alone the extents are
                    // 0.5 and seam_depth; with none, both are seam_corner.
                    const float open = a || b ? scene_.seam_depth : scene_.seam_corner;
                    extents[k] = {a ? 0.5f : open, b ? 0.5f : open};
                }
                plate(o, centre, f, extents);
                ++frame_.drawn.seam_plates;
            }
        }

        const Vec3 cap = c + cap_lift * d;
        if (faces_camera(normal, o(cap))) {
            std::array<Vec2, 4> extents;
            // Towards a neighbour the cap runs on to the shared boundary; towards an exposed edge
            // it stops at flat_half, where the rim begins.
            for (int k = 0; k < 4; ++k)
                extents[k] = {along1[k] ? 0.5f : scene_.flat_half,
                              along2[k] ? 0.5f : scene_.flat_half};
            plate(o, cap, f, extents);
            ++frame_.drawn.caps;
        }

        for (const BodyPatch& patch : patches_[side]) {
            const Vec2 s = patch.centre;
            // A rim patch is kept if it lies towards at least one side without a neighbour.
            // Towards a neighbour the cap already fills that strip.
            const bool open = (s.x > rim_from && !p1) || (-s.x > rim_from && !m1) ||
                              (s.y > rim_from && !p2) || (-s.y > rim_from && !m2);
            if (!open) continue;
            std::array<Vec3, 4> p, n;
            Vec3 sum{};
            for (int k = 0; k < 4; ++k) {
                p[k] = origin + o(patch.corners[k]);
                n[k] = o(patch.normals[k]);
                sum = sum + n[k];
            }
            // Only the sign matters, so the summed normals need no normalising; the test point is
            // the middle of the diagonal.
            if (!faces_camera(sum, 0.5f * (p[0] + p[2]))) continue;
            quad(p, n, scene_.look.color(ColorTarget::Gap));
            ++frame_.drawn.rim_patches;
        }
    }
}

// Draws the one to three stickers on a cubie in two passes, walls and then tops. The points and
// normals buffers in the frame are shared by both passes and refilled for each sticker.
void FrameDraw::stickers(const CubieRecord& cubie, const FaceletPlaces& places) {
    const Vec3 c = cubie.position;
    const Rotation o = cubie.orientation.matrix();
    std::array<const FaceletPlace*, 3> mine{};
    std::size_t count = 0;
    for (const FaceletPlace& place : places)
        if (place.cubie == c && count < mine.size()) mine[count++] = &place;

    const auto shape_of = [&](const FaceFrame& f) -> const StickerShape& {
        // The two rounded coordinates place the sticker on its face: 0 and 0 for a centre, one of
        // them nonzero for an edge, both for a corner.
        return scene_.stickers[sticker_place(static_cast<int>(std::lround(dot(c, f.first))),
                                             static_cast<int>(std::lround(dot(c, f.second))))];
    };

    // Walls of every sticker first, so that no top is covered by a wall of its cubie.
    for (std::size_t s = 0; s < count; ++s) {
        const FaceFrame f = face_frame(mine[s]->normal);
        const StickerShape& shape = shape_of(f);
        const vorla::Rgba half = scaled(scene_.look.colors[mine[s]->color], 0.5f);
        const std::size_t l = shape.rim.size();
        const Vec3 origin = o(c);
        // Takes sticker coordinates, x along A1, y along A2 and z outward, straight to view space.
        // Its z_axis is therefore the sticker's outward normal, which the second pass uses for its
        // visibility test.
        const Rotation turned{o(f.first), o(f.second), o(f.normal)};
        std::vector<Vec3>& placed = frame_.points;
        std::vector<Vec3>& normals = frame_.normals;
        // Upper rim points fill the first l places and the lower ones the next l, so the point
        // below placed[k] is placed[l + k].
        placed.resize(2 * l);
        normals.resize(l);
        for (std::size_t k = 0; k < l; ++k) {
            const RimPoint& r = shape.rim[k];
            placed[k] = origin + turned(r.upper);
            placed[l + k] = origin + turned(r.lower);
            normals[k] = turned({r.normal.x, r.normal.y, 0});
        }
        for (std::size_t k = 0; k < l; ++k) {
            // The wrap closes the outline: with 4 rim points, the last wall uses points 3, 0, 4
            // and 7. An empty rim never reaches the division.
            const std::size_t k2 = (k + 1) % l;
            if (!faces_camera(normals[k] + normals[k2], placed[k])) continue;
            quad({placed[k], placed[k2], placed[l + k2], placed[l + k]},
                 {normals[k], normals[k2], normals[k2], normals[k]}, half);
            ++frame_.drawn.walls;
        }
    }

    for (std::size_t s = 0; s < count; ++s) {
        const FaceFrame f = face_frame(mine[s]->normal);
        const StickerShape& shape = shape_of(f);
        const Vec3 origin = o(c);
        const Rotation turned{o(f.first), o(f.second), o(f.normal)};
        // Testing before any vertex is placed skips the work for the whole top. The tilt matters
        // because a rounded border can still be seen when the flat middle faces away.
        if (sticker_top_hidden(shape.max_tilt, turned.z_axis,
                               origin + sticker_lift * turned.z_axis))
            continue;
        const vorla::Rgba color = scene_.look.colors[mine[s]->color];
        // The rounded border darkens where it bends towards a neighbouring cubie.
        const bool at_p1 = inside_cube(c + f.first), at_m1 = inside_cube(c - f.first);
        const bool at_p2 = inside_cube(c + f.second), at_m2 = inside_cube(c - f.second);
        const std::uint32_t first = next_index();
        std::vector<Vec3>& placed = frame_.points;
        std::vector<Vec3>& normals = frame_.normals;
        placed.resize(shape.vertices.size());
        normals.resize(shape.vertices.size());
        for (std::size_t v = 0; v < shape.vertices.size(); ++v) {
            const StickerVertex& sv = shape.vertices[v];
            placed[v] = origin + turned(sv.position);
            normals[v] = turned(sv.normal);
            float t = 0;
            if (at_p1) t = std::max(t, sv.normal.x);
            if (at_m1) t = std::max(t, -sv.normal.x);
            if (at_p2) t = std::max(t, sv.normal.y);
            if (at_m2) t = std::max(t, -sv.normal.y);
            // The strongest lean towards a neighbour sets the darkening. A normal leaning 45
            // degrees gives t = 0.7071 and the full effect, a factor of 0.6; t = 0.3536 gives 0.8.
            const float dark = 1 - 0.4f * std::clamp(1.4142135f * t, 0.0f, 1.0f);
            vertex(placed[v], shade(placed[v], normals[v], scaled(color, dark)));
        }
        // Every vertex is already in the mesh, so a triangle can be dropped without renumbering.
        // Culling one by one is needed because parts of a curved border may face away while the
        // rest is visible.
        for (const auto& tri : shape.triangles) {
            const Vec3 sum = normals[tri[0]] + normals[tri[1]] + normals[tri[2]];
            if (!faces_camera(sum, placed[tri[0]])) continue;
            for (const std::uint32_t i : tri) mesh_.indices.push_back(first + i);
        }
        ++frame_.drawn.tops;
    }
}

// Draws the logo on the U centre cubie. The cubie's orientation carries any turn under way, while
// logo_turns adds the turns already finished.
void FrameDraw::logo(const CubieRecord& cubie, std::uint8_t logo_turns) {
    const Rotation o = cubie.orientation.matrix();
    const Vec3 up = o({0, 1, 0});
    if (!faces_camera(up, o(logo_lift))) return;
    const vorla::Rgba base = scene_.look.color(ColorTarget::Logo);
    // The same diffuse term as shade() but no highlight, worked out once because the logo is flat.
    const float diffuse = 0.76f + 0.3f * std::max(0.0f, dot(up, light));
    const vorla::Rgba color{std::min(1.0f, base.r * diffuse), std::min(1.0f, base.g * diffuse),
                            std::min(1.0f, base.b * diffuse), 1.0f};
    // A clockwise U turn seen from above is a negative rotation about +Y, so each counted turn
    // adds -90 degrees.
    const Quat turned =
        Quat::axis_angle({0, 1, 0}, -90.0f * degree * static_cast<float>(logo_turns));
    for (const LogoQuad& q : scene_.logo) {
        std::array<Vec3, 4> p;
        Vec3 mean{};
        for (int k = 0; k < 4; ++k) {
            // The U face frame: x along Z, y along X.
            p[k] = o(turned.rotate({q[k].y, 0, q[k].x}) + logo_lift);
            mean = mean + p[k];
        }
        const std::uint32_t first = next_index();
        vertex(0.25f * mean, color);
        for (const Vec3& corner : p) vertex(corner, color);
        // A fan around the mean point, which is vertex 0: for k = 3 the triangle is 0, 4, 1,
        // closing the ring.
        for (std::uint32_t k = 0; k < 4; ++k)
            for (const std::uint32_t i : {0u, 1 + k, 1 + (k + 1) % 4})
                mesh_.indices.push_back(first + i);
        ++frame_.drawn.logo_quads;
    }
}

}  // namespace

// Diffuse light scales the base from 0.76 up to about 1.06, so the channels are clamped at the
// end. The highlight is added equally to all three, which pulls the colour towards white.
vorla::Rgba shade(Vec3 point, Vec3 normal, vorla::Rgba base) {
    const float diffuse = 0.76f + 0.3f * std::max(0.0f, dot(normal, light));
    vorla::Rgba out{base.r * diffuse, base.g * diffuse, base.b * diffuse, 1.0f};
    // The highlight: along the halfway vector between the eye and the light.
    const Vec3 halfway = normalize(camera - point) + light;
    const float facing = dot(normal, halfway);
    // Squaring below would lose the sign, so normals facing away from the halfway vector are
    // excluded first. A positive value also means halfway is not zero.
    if (facing > 0) {
        // Dividing by the squared length gives the squared cosine without a square root. Scaling
        // by the brightest channel keeps dark colours from getting a strong highlight; black gets
        // none.
        const float specular = 0.16f * std::max({base.r, base.g, base.b}) *
                               power24(facing * facing / dot(halfway, halfway));
        out.r += specular, out.g += specular, out.b += specular;
    }
    out.r = std::min(1.0f, out.r), out.g = std::min(1.0f, out.g), out.b = std::min(1.0f, out.b);
    return out;
}

// Works out the state, turn and orientation at `now`, then either keeps the mesh or builds it
// again. The view is left unchanged; all results go into `frame`.
void CubeView::paint_frame(const vorla::Rect& rect, vorla::Instant now, CubeFrame& frame) const {
    // Ended turns are shown applied on a copy; they join `cube_` with the next queued turn.
    CubieCube shown = cube_;
    std::uint8_t logo_turns = logo_turns_;
    std::optional<Turning> turning;
    // Queued turns follow one another, so the first that has not ended is the only one that can be
    // moving, and the loop stops there.
    for (const QueuedTurn& turn : turns_) {
        if (turn.end() <= now) {
            turn.apply_to(shown, logo_turns);
            continue;
        }
        if (now >= turn.start) {
            const float p = std::chrono::duration<float>(now - turn.start) /
                            std::chrono::duration<float>(turn.duration);
            // A clockwise turn seen from the face is a negative turn about its outward axis.
            const float base = turn.amount.value == 0 ? -90.0f : turn.amount.value == 1 ? -180.0f
                                                                                        : 90.0f;
            // A half turn halfway through, p = 0.5 and base = -180, stands at -90 degrees.
            turning = Turning{face_vector(turn.face), p * base * degree};
        }
        break;
    }
    const Quat q = shown_orientation(now);
    // Set before the early return below, so a kept mesh still reports whether more frames are
    // wanted.
    frame.redraw = (!turns_.empty() && turns_.back().end() > now) ||
                   (ease_start_ && now - *ease_start_ < gyro_easing);
    // A still cube as the last frame drew it: its mesh stands (the clock beside it runs).
    std::optional<StillFrameSource> source;
    // During a turn the source stays empty, which also clears made_from, so the first still frame
    // afterwards is built anew.
    if (!turning) source = StillFrameSource{scene_version_, rect, shown, logo_turns, q};
    if (source && frame.made_from == source) return;
    frame.made_from = source;
    // A turn under way moves cubies by orientation, not by state, so the places hold for the whole
    // animation. An empty places_of differs from any state, so the first frame fills them.
    if (frame.places_of != shown) {
        facelet_faces(shown.to_facelets(), frame.places);
        frame.places_of = shown;
    }

    FrameDraw draw(*scene_, frame, rect, turning);
    bool far = false;
    Quat layer = q;
    if (turning) {
        // The product applies the layer's turn first, in cube space, and then the view's
        // orientation.
        layer = q * Quat::axis_angle(turning->axis, turning->angle);
        // The camera is brought into cube space and compared with the cut plane, 0.5 along the
        // axis. Beyond it, the camera is on the layer's side and the layer must be drawn last;
        // otherwise the layer goes first.
        far = !(dot(turning->axis, q.conjugate().rotate(camera)) > 0.5f);
    }
    std::size_t n = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                CubieRecord& r = frame.cubies[n++];
                r.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
                const bool moving = draw.in_layer(r.position);
                r.orientation = moving ? layer : q;
                r.depth = r.orientation.rotate(r.position).z;
                // With the layer near, its cubies get 1 and the rest 0; with it far, the values
                // swap. Depth alone could misorder cubies across the cut while the layer is
                // twisted.
                r.group = turning ? static_cast<std::uint8_t>(moving != far) : 0;
                // A NaN compares false with everything, which would leave the sort below without a
                // meaningful order.
                ensure(!std::isnan(r.depth), "depths are numbers");
            }
    // Far group first, and within a group far cubies first; a stable insertion sort, which
    // for 26 records needs no buffer.
    const auto before = [](const CubieRecord& a, const CubieRecord& b) {
        return a.group != b.group ? a.group < b.group : a.depth < b.depth;
    };
    for (std::size_t i = 1; i < frame.cubies.size(); ++i)
        for (std::size_t j = i; j > 0 && before(frame.cubies[j], frame.cubies[j - 1]); --j)
            std::swap(frame.cubies[j], frame.cubies[j - 1]);

    // Clearing keeps the capacity, so later frames reuse the memory.
    frame.mesh.vertices.clear();
    frame.mesh.indices.clear();
    frame.drawn = {};
    for (const CubieRecord& cubie : frame.cubies) {
        draw.body(cubie);
        draw.stickers(cubie, frame.places);
        // Drawn right after its own sticker so that it lies on top of it, yet cubies later in the
        // order can still cover it.
        if (cubie.position == Vec3{0, 1, 0} && !scene_->logo.empty()) draw.logo(cubie, logo_turns);
    }
}

}  // namespace tarvolen
