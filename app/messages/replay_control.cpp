/*
 * Turns a key press into a replay control; keys of another kind leave at the tag check, before
 * their code is compared with named keys, and Seek is never returned here.
 */
#include "app/messages/replay_control.hpp"

namespace tarvolen {

std::optional<ReplayControl> replay_control_for_key(const vorla::Key& key) {
    if (key.tag() != vorla::Key::Tag::named) return std::nullopt;
    switch (key.code()) {
        case vorla::NamedKey::space: return ReplayControl::PlayPause;
        case vorla::NamedKey::left: return ReplayControl::StepBack;
        case vorla::NamedKey::right: return ReplayControl::StepForward;
        case vorla::NamedKey::home: return ReplayControl::ToStart;
        case vorla::NamedKey::end: return ReplayControl::ToEnd;
        default: return std::nullopt;
    }
}

}  // namespace tarvolen
