#pragma once
// Helpers for the typing, undo and keyboard tests: a clipboard that answers what the test
// scripts and records what was written, a code-editor configuration, and the history's
// groups of the edited input.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/text_edit_config.hpp"

namespace vorla::testing {

class ScriptedClipboard final : public Clipboard {
  public:
    std::deque<ClipboardResult<std::string>> reads;  // answered in order; then no text
    std::vector<std::string> written;
    std::optional<ClipboardError> write_error;

    ClipboardResult<std::string> text() override {
        if (reads.empty()) return std::unexpected(ClipboardError::no_text());
        ClipboardResult<std::string> next = std::move(reads.front());
        reads.pop_front();
        return next;
    }
    ClipboardResult<void> set_text(std::string_view text) override {
        if (write_error) return std::unexpected(*write_error);
        written.emplace_back(text);
        return {};
    }
    ClipboardResult<void> set_secret_text(std::string_view text) override { return set_text(text); }
    ClipboardResult<void> clear() override { return {}; }
    ClipboardResult<SharedClip> shared() override { return std::unexpected(ClipboardError::no_text()); }
    ClipboardResult<void> set_shared(SharedClip) override { return {}; }
    ClipboardResult<std::string> first_text() override { return text(); }
    ClipboardResult<void> set_text_pair(std::string_view first, std::optional<std::string_view>) override {
        return set_text(first);
    }
};

// Installs a scripted clipboard in the Ui and answers it.
inline ScriptedClipboard& script_clipboard(Ui& ui) {
    auto owned = std::make_unique<ScriptedClipboard>();
    ScriptedClipboard& clipboard = *owned;
    ui.set_clipboard(std::move(owned));
    return clipboard;
}

// ( ) [ ] { } with the double quote, // and /* */ comments and a backslash escape.
inline std::shared_ptr<const TextEditConfig> code_config() {
    auto config = std::make_shared<TextEditConfig>();
    config->pairs = {{U'(', U')'}, {U'[', U']'}, {U'{', U'}'}};
    config->quotes = {U'"'};
    config->line_comment = "//";
    config->block_comment = std::pair<std::string, std::string>{"/*", "*/"};
    config->escape = U'\\';
    return config;
}

inline Style code_style(bool multi = true) {
    Style style;
    style.multiline = multi;
    style.auto_pairs = true;
    style.edit_config = code_config();
    return style;
}

inline Style password() {
    Style style;
    style.password = true;
    return style;
}

// Text from the window host: typed, or committed by the input method.
inline bool typed(InputWindow& w, std::string text) { return w.InputWindow::text(std::move(text)); }

inline std::size_t undo_steps(const Ui& ui, WidgetId id) {
    const History* history = ui.history(id);
    return history ? history->undo.size() : 0;
}

}  // namespace vorla::testing
