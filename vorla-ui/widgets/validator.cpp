/*
 * Asks the checks one after another and stops at the first message, so later checks don't run on a
 * text that an earlier one has refused.
 */
#include "vorla-ui/widgets/validator.hpp"

#include "vorla-ui/blanks.hpp"

namespace vorla {

std::optional<std::string> first_validation_error(std::span<const Validator> checks,
                                                  std::string_view text, const Ui& ui) {
    const bool empty = trim_blanks(text).empty();
    for (const Validator& validator : checks) {
        if (empty && !validator.checks_empty) continue;
        if (std::optional<std::string> message = validator.check(text, ui)) return message;
    }
    return std::nullopt;
}

}  // namespace vorla
