#pragma once
// The records a property grid's owner deals in, generic over its key type K: the key's
// requirements and its form in messages, a Property (the key with its fields) and a
// PropertyChange (what the grid reports after a turn).
//
// K needs std::hash, equality, copying and a debug form for messages: its `debug_text()`,
// else the text itself for a string, else the number.

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "vorla-ui/widgets/property_value.hpp"

namespace vorla {

template <class K>
concept PropertyKey = std::copyable<K> && std::equality_comparable<K> && requires(const K& key) {
    { std::hash<K>{}(key) } -> std::convertible_to<std::size_t>;
};

// A key's form in messages.
template <PropertyKey K>
std::string key_debug_text(const K& key) {
    if constexpr (requires {
                      { key.debug_text() } -> std::convertible_to<std::string>;
                  })
        return key.debug_text();
    else if constexpr (std::is_convertible_v<const K&, std::string_view>)
        return std::string(std::string_view(key));
    else if constexpr (std::is_enum_v<K>)
        return fmt::format("{}", std::to_underlying(key));
    else
        return fmt::format("{}", key);
}

template <PropertyKey K>
struct Property : PropertyFields {
    K key;  // unique within the grid
};

template <PropertyKey K>
struct PropertyChange {
    // The property already holds the value.
    struct Value {
        K key;
        PropertyValue value;
        bool operator==(const Value&) const = default;
    };
    struct Category {
        bool expanded = false;  // true when the header was just expanded
        std::string category;
        bool operator==(const Category&) const = default;
    };
    // The grid's look changed without a value (an error came or went, a popup opened or
    // closed): the owner rebuilds.
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };

    std::variant<Value, Category, Refresh> what;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&what);
    }
    bool operator==(const PropertyChange&) const = default;
};

}  // namespace vorla
