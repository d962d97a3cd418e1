#pragma once
// A text as the app quotes it in messages: between double quotes, with a backslash before a
// double quote or a backslash, tab, carriage return, line feed and NUL as \t, \r, \n and \0,
// and other characters that do not print as \u{hex}. Bytes that are not UTF-8 show as
// \u{fffd}, so a message never carries broken text.

#include <string>
#include <string_view>

namespace tarvolen {

std::string quoted_text(std::string_view text);

}  // namespace tarvolen
