/*
 * Keeps the cube's state, its queue of animated turns and the view's orientation, and turns them
 * into frames. queue_turn() appends turns, while cube_ takes in finished ones only when another is
 * queued, so painting and target_state() work on copies. The orientation is either view_, set by
 * the home, the reset and dragging, or an ease between gyro readings, which takes over while
 * ease_start_ is set. paint() fills frame_ through paint_frame() and passes its mesh to the
 * painter.
 */
#include "app/cube_view/cube_view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/cube_view/mesh_command.hpp"
#include "app/scene/face_frame.hpp"
#include "cube-core/invariant.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace tarvolen {
namespace {

// The half turn about +Y as an axis and an angle give it.
constexpr Quat half_turn_about_y{0.0f, 1.0f, 0.0f, -4.3711388e-08f};

// The smart cube's axes in the scene's: (q0, q1, q2, q3) is (w, x, y, z) of the cube.
Quat scene_orientation(const CubeEvent::Gyro& reading) {
    // A rotation of axes, so handedness is kept: a turn about the cube's z becomes the same turn
    // about the scene's y.
    return Quat{reading.x, reading.z, -reading.y, reading.w}.normalized();
}

// The primary button's press, drag and release as the view reads them, at the pointer's
// place in the view (physical pixels); any other input is not the view's.
std::optional<PointerInput> pointer_input_of(const vorla::InputEvent& event,
                                             const vorla::EventContext& context) {
    std::uint8_t kind = 0;
    switch (context.pointer_kind) {
    case vorla::CustomInput::press:
        kind = PointerInput::press;
        break;
    case vorla::CustomInput::drag_move:
        kind = PointerInput::drag;
        break;
    case vorla::CustomInput::release:
        kind = PointerInput::release;
        break;
    default:
        return std::nullopt;
    }
    if (const auto* moved = event.get<vorla::InputEvent::PointerMoved>())
        return PointerInput{kind, moved->x, moved->y};
    return PointerInput{kind, context.pointer.x, context.pointer.y};
}

// The frame's mesh as one mesh command, and the request for another frame while the view
// still moves.
void hand_frame_to_painter(vorla::Painter& painter, const CubeFrame& frame) {
    // The frame keeps its own mesh, because a later still frame may hand the same one over again.
    vorla::DrawCommand::Mesh mesh = mesh_command(frame.mesh);
    painter.add_mesh(std::move(mesh.vertices), std::move(mesh.indices));
    if (frame.redraw) painter.request_redraw();
}

}  // namespace

void QueuedTurn::apply_to(CubieCube& cube, std::uint8_t& logo_turns) const {
    cube.apply_move(amount, face);
    // Only U turns spin the logo, and four quarter turns bring it back to where it was.
    if (face == Face::U) logo_turns = (logo_turns + amount.quarter_turns()) % 4;
}

CubeView::CubeView(const CubeLook& look)
    : scene_(std::make_unique<const CubeScene>(CubeScene::build(look))) {}

void CubeView::queue_turn(TurnAmount amount, Face face, vorla::Instant now) {
    // Finished turns are applied from the front, since the order of turns changes the result.
    while (!turns_.empty() && turns_.front().end() <= now) {
        turns_.front().apply_to(cube_, logo_turns_);
        turns_.pop_front();
    }
    QueuedTurn turn{now, turn_duration, amount, face};
    if (!turns_.empty()) {
        turn.start = std::max(turns_.back().end(), now);
        // The count is taken before this turn is added, so the shorter duration begins with the
        // third turn in the queue.
        if (turns_.size() >= 2) turn.duration = quick_turn_duration;
    }
    // Written as a subtraction so that the check itself cannot overflow.
    ensure(turn.start <= vorla::Instant::max() - turn.duration,
           "turn animations end within the clock's range");
    turns_.push_back(turn);
}

void CubeView::set_look(const CubeLook& look) {
    if (look == scene_->look) return;
    scene_ = std::make_unique<const CubeScene>(CubeScene::build(look));
    // The new version makes the last still frame's source differ, which forces its mesh to be
    // rebuilt.
    ++scene_version_;
}

// Brings `up` to +Y first, sees where that leaves `front`, turns it to +Z and tilts the result. A
// front that lands on -Z is a special case: opposite vectors do not fix an axis, and the half turn
// about Y keeps `up` in place.
Quat home_orientation(Face up, Face front) {
    const Quat upright = rotation_between(face_vector(up), {0, 1, 0});
    const Vec3 w = upright.rotate(face_vector(front));
    const bool away = std::abs(w.x) <= 0.0001f && std::abs(w.y) <= 0.0001f &&
                      std::abs(w.z + 1) <= 0.0001f;
    const Quat facing = away ? half_turn_about_y : rotation_between(w, {0, 0, 1});
    return VIEW_TILT * facing * upright;
}

void CubeView::set_home(Face up, Face front) {
    home_ = home_orientation(up, front);
    // With the gyro active, the new home takes effect at the next reading, which multiplies it in.
    if (!gyro_active()) view_ = home_;
}

void CubeView::put_face_down(Face face) {
    view_ = VIEW_TILT * rotation_between(face_vector(face), {0, -1, 0});
    // Ending the ease makes view_ count again; the next gyro reading then becomes a new reference.
    ease_start_.reset();
}

void CubeView::reset_view() {
    view_ = home_;
    ease_start_.reset();
}

void CubeView::set_gyro_orientation(const CubeEvent::Gyro& reading, vorla::Instant now) {
    const Quat q = scene_orientation(reading);
    // A zero or broken reading would make every depth NaN.
    if (!q.is_finite()) return;
    if (!ease_start_) {
        ease_from_ = view_;
        // The first reading becomes the reference: its inverse times itself cancels, so the target
        // is exactly home_, and later readings show the movement since then.
        gyro_reference_ = q.conjugate();
    } else {
        // Must be read before ease_to_ and ease_start_ change, so that the new ease starts from
        // what is on screen.
        ease_from_ = shown_orientation(now);
    }
    ease_to_ = home_ * gyro_reference_ * q;
    ease_start_ = now;
}

void CubeView::show_state(const CubieCube& state) {
    cube_ = state;
    // Turns still queued belong to the old state and would otherwise be applied on top of the new
    // one.
    turns_.clear();
}

CubieCube CubeView::target_state() const {
    CubieCube state = cube_;
    for (const QueuedTurn& turn : turns_) state.apply_move(turn.amount, turn.face);
    return state;
}

Quat CubeView::shown_orientation(vorla::Instant now) const {
    if (!ease_start_) return view_;
    const std::chrono::duration<float> elapsed =
        now > *ease_start_ ? now - *ease_start_ : vorla::Instant::duration::zero();
    // Capped at 1, so the view rests at ease_to_ until another reading arrives.
    const float t = std::min(elapsed / std::chrono::duration<float>(gyro_easing), 1.0f);
    return slerp(ease_from_, ease_to_, t);
}

// Returns false when the view used the input and true when it did not, as for a drag without a
// press or while the gyro steers.
bool CubeView::on_event(const PointerInput& input, const vorla::EventContext& context) {
    if (gyro_active()) return true;
    switch (input.kind) {
    case PointerInput::press:
        drag_ = Drag{{input.x, input.y}, view_};
        return false;
    case PointerInput::drag: {
        if (!drag_) return true;
        // 0.01 radians per logical pixel: at scale 2, a drag of 200 physical pixels turns the view
        // by 1 radian.
        const float ax = (input.x - drag_->start.x) / context.scale_factor * 0.01f;
        const float ay = (input.y - drag_->start.y) / context.scale_factor * 0.01f;
        // A position or scale that is not a number would leave the view unusable.
        if (!std::isfinite(ax) || !std::isfinite(ay)) return true;
        // Built from the view at the press and the whole offset since then, so rounding does not
        // add up over a long drag.
        view_ = Quat::axis_angle({1, 0, 0}, ay) * Quat::axis_angle({0, 1, 0}, ax) * drag_->view;
        return false;
    }
    case PointerInput::release:
        drag_.reset();
        return false;
    default:
        return true;
    }
}

std::optional<std::uint8_t> CubeView::cursor(float, float) {
    constexpr std::uint8_t grabbing = 4, arrow = 0;
    return drag_ ? grabbing : arrow;
}

bool CubeView::event(const vorla::InputEvent& event, vorla::EventContext& context) {
    const std::optional<PointerInput> input = pointer_input_of(event, context);
    return input ? on_event(*input, context) : true;
}

void CubeView::paint(vorla::Painter& painter, const vorla::Rect& rect,
                     const vorla::PaintContext& context) {
    // frame_ outlives the call, which lets the next paint keep a still mesh.
    paint_frame(rect, context.now, frame_);
    hand_frame_to_painter(painter, frame_);
}

CubeView& built_cube_view(vorla::Ui& ui, std::optional<vorla::WidgetId> id) {
    ensure(id.has_value(), "the cube view is built");
    CubeView* view = ui.custom_widget<CubeView>(*id);
    ensure(view != nullptr, "the cube view is a CubeView");
    return *view;
}

}  // namespace tarvolen
