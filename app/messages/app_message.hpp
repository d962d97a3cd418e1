#pragma once
// AppMessage: the value every control of the app sends its message handler. The variant's
// index is the message's one-byte tag; the numbers are fixed, since the input hook and the
// bindings build messages by them.

#include <cstdint>
#include <variant>

#include "app/messages/confirm_kind.hpp"
#include "app/messages/cube_look_change.hpp"
#include "app/messages/page.hpp"
#include "app/messages/replay_control.hpp"
#include "app/messages/timing_action.hpp"
#include "app/messages/trainer_action.hpp"

namespace tarvolen::app_message {

struct Connect {};
struct Disconnect {};
struct ResetCubeState {};
struct ResetView {};
struct Timing {
    TimingAction action;
};
struct Trainer {
    TrainerAction action;
};
struct ConfirmDelete {
    ConfirmKind kind = ConfirmKind::Solve;
    std::int64_t solve_id = 0;
};
struct Replay {
    ReplayControl control = ReplayControl::ToStart;
    float value = 0.0f;  // milliseconds, read by Seek only
};
struct AnalyzeSolve {
    std::int64_t solve_id = 0;
};
struct ImportCsTimer {};
struct OpenPage {
    Page page = Page::Play;
};
struct ToggleFocusMode {};
struct Look {
    CubeLookChange change;
};
struct CheckForUpdates {};
struct InstallUpdate {};
struct DismissGreeting {};

}  // namespace tarvolen::app_message

namespace tarvolen {

using AppMessage =
    std::variant<app_message::Connect, app_message::Disconnect, app_message::ResetCubeState,
                 app_message::ResetView, app_message::Timing, app_message::Trainer,
                 app_message::ConfirmDelete, app_message::Replay, app_message::AnalyzeSolve,
                 app_message::ImportCsTimer, app_message::OpenPage, app_message::ToggleFocusMode,
                 app_message::Look, app_message::CheckForUpdates, app_message::InstallUpdate,
                 app_message::DismissGreeting>;

static_assert(std::variant_size_v<AppMessage> == 16);

inline std::uint8_t message_tag(const AppMessage& message) {
    return static_cast<std::uint8_t>(message.index());
}

}  // namespace tarvolen
