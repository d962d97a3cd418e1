#pragma once
// Small table models for the model's tests, and a check that its display state agrees.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla::testing {

inline VecModel model_of(std::vector<std::vector<std::string>> rows) { return VecModel(std::move(rows)); }

// The ids of the display rows, top to bottom.
inline std::vector<std::uint64_t> display_ids(const VecModel& model) {
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < model.display_count(); ++i) ids.push_back(model.id_at(i));
    return ids;
}

// The text of `column` of each display row.
inline std::vector<std::string> display_texts(const VecModel& model, std::size_t column) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < model.display_count(); ++i) texts.push_back(model.cell(i, column).text);
    return texts;
}

// Every display row is found again through its id, and every row that has a display row is
// shown there.
inline void expect_display_agrees(const VecModel& model) {
    for (std::size_t i = 0; i < model.display_count(); ++i)
        EXPECT_EQ(model.display_index_of(model.id_at(i)), i) << "display row " << i;
    for (std::size_t row = 0; row < model.rows().size(); ++row) {
        const std::optional<std::size_t> shown = model.row_display()[row];
        if (!shown) continue;
        ASSERT_LT(*shown, model.display_count());
        EXPECT_FALSE(model.display()[*shown].is_group());
        EXPECT_EQ(model.display()[*shown].index, row);
    }
}

}  // namespace vorla::testing
