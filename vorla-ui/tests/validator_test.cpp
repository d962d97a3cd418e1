/*
 * Checks which validators first_validation_error asks, in what order, and whose complaint it
 * returns. The validators here write each text they are asked about into a vector the test holds,
 * so a test sees the calls made as well as the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/validator.hpp"

namespace vorla {
namespace {

// A check that notes the texts it was asked about and complains with `message` when set.
Validator noting(std::vector<std::string>& asked, std::optional<std::string> message, bool checks_empty) {
    // `asked` is captured by reference, so the vector must outlive the validator; `message` is
    // copied in.
    return Validator{[&asked, message](std::string_view text, const Ui&) {
                         asked.emplace_back(text);
                         return message;
                     },
                     checks_empty};
}

TEST(Validator, FirstComplaintInListOrder) {
    const Ui ui{Fonts()};
    EXPECT_EQ(first_validation_error({}, "anything", ui), std::nullopt);

    std::vector<std::string> asked;
    const std::vector<Validator> checks = {noting(asked, std::nullopt, false),
                                           noting(asked, "first", false),
                                           noting(asked, "second", true)};
    // The first check passes and the second complains, which ends the walk: two entries in
    // `asked`, not three. The text arrives with its spaces.
    EXPECT_EQ(first_validation_error(checks, " 12 ", ui), "first");
    EXPECT_EQ(asked, (std::vector<std::string>{" 12 ", " 12 "}));
}

TEST(Validator, BlankTextsAskOnlyTheChecksForEmptyTexts) {
    const Ui ui{Fonts()};
    std::vector<std::string> asked;
    const std::vector<Validator> optional_value = {noting(asked, "a number", false)};
    const std::vector<Validator> required_value = {noting(asked, "a number", false),
                                                   noting(asked, "required", true)};
    // Blank covers Unicode spaces too: the last text is a tab, a no-break space and an ideographic
    // space.
    for (const char* blank : {"", "  ", "\t\u00A0\u3000"}) {
        asked.clear();
        EXPECT_EQ(first_validation_error(optional_value, blank, ui), std::nullopt) << blank;
        EXPECT_EQ(first_validation_error(required_value, blank, ui), "required") << blank;
        // One entry from two calls: the "a number" checks were skipped in both lists.
        EXPECT_EQ(asked, std::vector<std::string>{blank});
    }
}

}  // namespace
}  // namespace vorla
