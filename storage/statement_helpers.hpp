#pragma once
// Small helpers the store's operations share: SQLite failures as StoreErrors, binding a
// list of parameters from ?1 on, and reading 32-bit unsigned columns.

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "storage/sqlite.hpp"
#include "storage/store_error.hpp"

namespace tarvolen::store_detail {

template <typename T>
using Result = std::expected<T, StoreError>;

inline StoreError database(const sqlite::Error& error) {
    return StoreError::database(error.message);
}

template <typename T>
Result<T> lift(sqlite::Result<T> result) {
    if (!result) return std::unexpected(database(result.error()));
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

inline Result<void> bind_all(sqlite::Statement&, int) {
    return {};
}

template <typename First, typename... Rest>
Result<void> bind_all(sqlite::Statement& statement, int index, const First& first,
                      const Rest&... rest) {
    if (auto bound = statement.bind(index, first); !bound)
        return std::unexpected(database(bound.error()));
    return bind_all(statement, index + 1, rest...);
}

// An integer column that must fit an unsigned 32-bit field; NULL is none when allowed.
inline Result<std::optional<std::uint32_t>> read_u32(const sqlite::Statement& row, int column,
                                                     bool nullable) {
    if (nullable && row.is_null(column)) return std::optional<std::uint32_t>{};
    auto value = lift(row.integer(column));
    if (!value) return std::unexpected(value.error());
    if (*value < 0 || *value > 0xFFFFFFFFll)
        return std::unexpected(StoreError::database(fmt::format(
            "integer {} at index {} is out of range for a 32-bit unsigned field", *value, column)));
    return std::optional<std::uint32_t>{static_cast<std::uint32_t>(*value)};
}

// Rows read past the indexes come in no set order: sorted as the indexed queries order them,
// by end time, then id.
template <typename Row>
void sort_by_end(std::vector<Row>& rows) {
    const auto earlier = [](const Row& a, const Row& b) { return std::tie(a.ended_at, a.id) < std::tie(b.ended_at, b.id); };
    if (!std::is_sorted(rows.begin(), rows.end(), earlier)) std::sort(rows.begin(), rows.end(), earlier);
}

inline std::optional<std::int64_t> widen(std::optional<std::uint32_t> value) {
    return value ? std::optional<std::int64_t>(*value) : std::nullopt;
}

}  // namespace tarvolen::store_detail
