#pragma once
// Value checks: the list of checks a table cell or a property value carries. Before a new
// text is taken the list is asked for its first complaint; a complaint keeps the old value
// and is shown to the user.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorla {

class Ui;

struct Validator {
    // None when the text is acceptable, else the message. The Ui gives the wording.
    std::function<std::optional<std::string>(std::string_view text, const Ui& ui)> check;
    // Whether the check also runs on a text that is empty or blank.
    bool checks_empty = false;
};

// The first message of the checks, in list order. A blank text asks only the checks that
// run on empty texts, so an optional value may stay blank; every check gets the text as
// typed.
std::optional<std::string> first_validation_error(std::span<const Validator> checks,
                                                  std::string_view text, const Ui& ui);

}  // namespace vorla
