#pragma once
// The report of a start that failed: the line on standard error, then a modal error box
// captioned "tarvolen". Without a display the line is the whole report.

#include <functional>
#include <string_view>

namespace tarvolen {

// Shows a modal error box with the caption and text; false when none could be shown.
using ErrorBox = std::function<bool(std::string_view caption, std::string_view text)>;

// SDL's simple message box.
bool show_sdl_error_box(std::string_view caption, std::string_view text);

void show_start_error(std::string_view message, const ErrorBox& box = show_sdl_error_box);

}  // namespace tarvolen
