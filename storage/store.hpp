#pragma once
// The solve store: one open connection to tarvolen.db, brought to the current schema on
// open. Every operation returns its result or a StoreError and leaves the store usable.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite.hpp"
#include "storage/store_error.hpp"

namespace tarvolen {

template <typename T>
using StoreResult = std::expected<T, StoreError>;

class Store {
public:
    // Opens or creates the file and migrates it to the known schema version. A file from
    // a newer build is refused and left untouched.
    static StoreResult<Store> open(std::string_view path);

    Store(Store&&) noexcept = default;
    Store& operator=(Store&&) noexcept = default;

private:
    explicit Store(sqlite::Connection db) : db_(std::move(db)) {}
    StoreResult<void> migrate();

    sqlite::Connection db_;
};

}  // namespace tarvolen
