#pragma once
// CubeView: the custom widget that shows the 3D cube. It keeps the state it displays (the
// cube, the turns still to animate, the scene of the current look) and how the cube is seen:
// a free view that dragging turns, a home view, and, while a smart cube's gyro drives it, an
// easing between gyro readings. Its value lives in its widget node, so the app finds it again
// with Ui::custom_widget and drives it only through the operations below; each takes the
// instant it happens at, and paint reads the frame clock, so no clock is read here.
//
// Turns in the queue are not yet part of `cube()`: the next queue_turn folds the ended ones
// in, and paint shows them applied on a copy.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "app/cube_view/cube_frame.hpp"
#include "app/cube_view/quaternion.hpp"
#include "app/scene/cube_scene.hpp"
#include "cube-core/cubie_cube.hpp"
#include "smartcube/gan/cube_event.hpp"
#include "vorla-ui/ui/custom_widget.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

// A turn of -34.38° about +Y, then 25.78° about +X: U seen from above, F left of R.
inline constexpr Quat VIEW_TILT{0.21314165f, -0.28807136f, -0.06593244f, 0.9312564f};

// The orientation with `up` at the top and `front` towards the viewer, under the tilt; up
// and front lie on different axes.
Quat home_orientation(Face up, Face front);

struct QueuedTurn {
    vorla::Instant start;
    std::chrono::nanoseconds duration{0};
    TurnAmount amount;
    Face face;

    vorla::Instant end() const { return start + duration; }
    // Applies the turn to `cube`; a turn of U also turns the logo on its centre.
    void apply_to(CubieCube& cube, std::uint8_t& logo_turns) const;
};

// A pointer event as the view reads it: its kind and position.
struct PointerInput {
    enum Kind : std::uint8_t { press = 0, drag = 2, release = 3 };
    std::uint8_t kind = press;
    float x = 0.0f;
    float y = 0.0f;
};

class CubeView final : public vorla::CustomWidget {
  public:
    static constexpr std::chrono::milliseconds turn_duration{110};
    static constexpr std::chrono::milliseconds quick_turn_duration{45};
    static constexpr std::chrono::milliseconds gyro_easing{80};

    // Solved, nothing queued, seen from VIEW_TILT, with the scene of `look`.
    explicit CubeView(const CubeLook& look);

    // Queues an animated face turn: it starts when the turns before it end (now at the
    // latest) and lasts 110 ms, 45 ms while two or more wait, so the view catches up.
    void queue_turn(TurnAmount amount, Face face, vorla::Instant now);
    // Builds a new scene unless the look equals the current one.
    void set_look(const CubeLook& look);
    // home_orientation(up, front) becomes home, and the view too while no gyro drives it.
    void set_home(Face up, Face front);
    // Turns the view so that `face` points down; the gyro starts over with its next reading.
    void put_face_down(Face face);
    // Back to the home view; the gyro starts over with its next reading.
    void reset_view();
    // One orientation reading of the smart cube's gyro. The first since the gyro took over
    // counts as home; later ones turn the view by the cube's turn since then. A reading that
    // is not a finite, non-zero quaternion changes nothing.
    void set_gyro_orientation(const CubeEvent::Gyro& reading, vorla::Instant now);
    // Shows `state` at once and drops the queued turns; the logo keeps its turns.
    void show_state(const CubieCube& state);
    // The state once every queued turn is applied, ended or not.
    CubieCube target_state() const;

    // Drags turn the view while the gyro does not drive it; answers false when the view used
    // the event and must be drawn again.
    bool on_event(const PointerInput& input, const vorla::EventContext& context);
    // The orientation the cube is seen in at `now`.
    Quat shown_orientation(vorla::Instant now) const;

    // Draws the frame at `now` into `frame`, whose buffers are kept from call to call.
    // Changes nothing in the view.
    void paint_frame(const vorla::Rect& rect, vorla::Instant now, CubeFrame& frame) const;

    const CubieCube& cube() const { return cube_; }
    const std::deque<QueuedTurn>& turns() const { return turns_; }
    const CubeScene& scene() const { return *scene_; }
    std::uint8_t logo_turns() const { return logo_turns_; }
    Quat view() const { return view_; }
    Quat home() const { return home_; }
    bool gyro_active() const { return ease_start_.has_value(); }
    bool dragging() const { return drag_.has_value(); }
    const CubeFrame& last_frame() const { return frame_; }

    void paint(vorla::Painter& painter, const vorla::Rect& rect,
               const vorla::PaintContext& context) override;
    bool event(const vorla::InputEvent& event, vorla::EventContext& context) override;
    std::optional<std::uint8_t> cursor(float x, float y) override;

  private:
    struct Drag {
        Vec2 start;
        Quat view;
    };

    std::optional<Drag> drag_;
    std::deque<QueuedTurn> turns_;
    Quat gyro_reference_;
    Quat ease_from_;
    Quat ease_to_;
    std::optional<vorla::Instant> ease_start_;
    Quat view_ = VIEW_TILT;
    Quat home_ = VIEW_TILT;
    std::unique_ptr<const CubeScene> scene_;
    // Counts the scenes made, so that a frame knows the one it was drawn with.
    std::uint64_t scene_version_ = 0;
    CubieCube cube_ = CubieCube::solved();
    std::uint8_t logo_turns_ = 0;
    CubeFrame frame_;
};

// The cube view the root view built, by the id it kept: none breaks the invariant "the cube
// view is built", a widget that holds no CubeView "the cube view is a CubeView".
CubeView& built_cube_view(vorla::Ui& ui, std::optional<vorla::WidgetId> id);

}  // namespace tarvolen
