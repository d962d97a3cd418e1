#pragma once
// The cases the trainer drills: crosses of a given optimal length, the 57 OLL cases and the
// 21 PLL cases; their stored names, display texts, groups, book algorithms and last-layer
// pictures.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cube-core/move.hpp"

namespace tarvolen {

struct Algorithm;
struct CubieCube;

enum class CaseKind : std::uint8_t { Cross = 0, Oll = 1, Pll = 2 };

// The text of a kind in the store: "cross", "oll", "pll".
std::string_view case_kind_text(CaseKind kind);
// The label of a kind on the trainer page: "Cross", "OLL", "PLL".
std::string_view case_kind_label(CaseKind kind);

// The last layer seen from above: the U face row by row from the back-left corner (0..8),
// then the top rows of B (9..11, left to right from above), L (12..14, back to front),
// R (15..17, back to front) and F (18..20, left to right).
struct CaseDiagram {
    std::array<Face, 21> faces{};

    static CaseDiagram of(const CubieCube& cube);

    friend bool operator==(const CaseDiagram&, const CaseDiagram&) = default;
};

struct Case {
    CaseKind kind = CaseKind::Cross;
    std::uint8_t number = 0;       // Cross: optimal face turns 1..8; Oll: 1..57; Pll: 0
    std::string_view perm_name{};  // Pll: the case table's own name text; else empty

    static constexpr Case cross(std::uint8_t moves) { return Case{CaseKind::Cross, moves, {}}; }
    static constexpr Case oll(std::uint8_t number) { return Case{CaseKind::Oll, number, {}}; }
    // The PLL case of a table name; a name that is no PLL case is a broken invariant.
    static Case pll(std::string_view name);

    // A stored name read for `kind`: a decimal number ("+5", "05" allowed) for Cross and Oll,
    // a PLL name exactly; none for anything else.
    static std::optional<Case> parse(CaseKind kind, std::string_view text);
    // The stored name: "4", "57", "Ua".
    std::string name() const;
    // The display text: "5-move cross", "OLL 45", "Ua perm".
    std::string format() const;
    bool equals(const Case& other) const;

    // The name of the first group of the kind holding this case.
    std::string_view group_name() const;
    // None for a cross.
    std::optional<Algorithm> book_algorithm() const;
    // The cross length, or the face turns of the book algorithm after merging.
    std::size_t book_move_count() const;
    // None for a cross; a PLL is turned so that most side stickers match their centres.
    std::optional<CaseDiagram> diagram() const;
    // The case with `before` U turns before it and `after` after it (both taken mod 4).
    std::optional<CaseDiagram> diagram_with_auf(std::uint8_t before, std::uint8_t after) const;

    friend bool operator==(const Case& a, const Case& b) { return a.equals(b); }
};

struct CaseGroup {
    std::string_view name;
    std::vector<Case> cases;
};

// The groups of a kind in listing order.
std::vector<CaseGroup> case_groups(CaseKind kind);
// The cases of every group, in group order.
std::vector<Case> all_cases(CaseKind kind);
// The selection a kind starts with: crosses of 4 to 7 moves, or every OLL or PLL case.
std::vector<Case> default_cases(CaseKind kind);
// The case table's own text of a PLL name (exact, case-sensitive), or none.
std::optional<std::string_view> pll_name(std::string_view text);

}  // namespace tarvolen

template <>
struct std::hash<tarvolen::Case> {
    std::size_t operator()(const tarvolen::Case& c) const noexcept {
        const std::size_t head = static_cast<std::size_t>(c.kind) << 8 | c.number;
        return std::hash<std::string_view>{}(c.perm_name) * 31 + head;
    }
};
