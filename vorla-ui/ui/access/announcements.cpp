// Announcements: messages with no widget of their own, joined at each update into one
// live-region node that the screen reader reads out.

#include <utility>

#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// A letter or a digit; the underscore, which words include, does not count here.
bool ends_in_letter_or_digit(std::string_view text) {
    std::size_t at = text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
    if (at == 0) return false;
    const char32_t c = text::decode_utf8(text, at - 1).c;
    return c != U'_' && is_word_char(c);
}

}  // namespace

const std::optional<AccessRecord>& announcement_node(AccessState& state) {
    if (state.pending.empty()) return state.announcement;
    const std::vector<Announcement> taken = std::exchange(state.pending, {});
    std::string joined;
    bool assertive = false;
    for (const Announcement& a : taken) {
        if (!joined.empty()) joined += ends_in_letter_or_digit(joined) ? ". " : " ";
        joined += a.text;
        assertive = assertive || a.assertive;
    }
    AccessNode node(AccessRole::status);
    node.set(AccessProp::live, assertive ? AccessLive::assertive : AccessLive::polite);
    node.set(AccessProp::label, std::move(joined));
    state.announcement = AccessRecord{access_announcement_id(++state.announcement_counter), std::move(node)};
    return state.announcement;
}

void Ui::announce(std::string text, bool assertive) {
    access_->pending.push_back(Announcement{std::move(text), assertive});
}

const std::optional<AccessRecord>& Ui::announcement_node() { return vorla::announcement_node(*access_); }

}  // namespace vorla
