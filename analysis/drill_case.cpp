/*
 * Describes the cases that can be drilled: how they are parsed, named, grouped, counted and drawn.
 * A Case carries a kind plus either a number or a PLL name, and most methods branch on the kind to
 * decide which of the two applies. Algorithms and groups come from the case tables, so a case that
 * is absent there counts as a broken invariant, while unknown user text just gives no value.
 * Diagrams start from the setup state of the book algorithm and read stickers out of its facelet
 * string.
 */
#include "analysis/drill_case.hpp"

#include <fmt/format.h>

#include "analysis/case_tables.hpp"
#include "analysis/recognition.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/invariant.hpp"
#include "cube-core/orientation.hpp"

namespace tarvolen {
namespace {

// Where each diagram entry takes its sticker from in the facelet string.
constexpr std::array<std::uint8_t, 21> diagram_facelets{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 47, 46, 45, 36, 37, 38, 11, 10, 9, 18, 19, 20,
};

// The face each side entry 9..20 shows when it matches its centre.
constexpr std::array<Face, 4> side_centres{Face::B, Face::L, Face::R, Face::F};

// A decimal number that fits a byte: an optional "+" and at least one digit, nothing else.
std::optional<std::uint8_t> parse_byte(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checking after every digit keeps value small, so a long input can't overflow it. "256"
        // reaches 25 × 10 + 6 = 256 and is refused, while leading zeros are harmless: "007" gives
        // 7.
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

Algorithm parse_table_algorithm(std::string_view text) {
    auto parsed = Algorithm::parse(text);
    if (!parsed) broken_invariant("the tables' algorithms parse");
    return std::move(*parsed);
}

// Counts how many of the twelve side stickers match their centre. Entries 9..11 belong to B,
// 12..14 to L, 15..17 to R and 18..20 to F, so entry 16 is compared with side_centres[(16 - 9) /
// 3], the third one, R. The order must follow diagram_facelets.
int side_score(const CaseDiagram& d) {
    int score = 0;
    for (int i = 9; i < 21; ++i)
        if (d.faces[i] == side_centres[(i - 9) / 3]) ++score;
    return score;
}

}  // namespace

std::string_view case_kind_text(CaseKind kind) {
    switch (kind) {
        case CaseKind::Cross:
            return "cross";
        case CaseKind::Oll:
            return "oll";
        case CaseKind::Pll:
            return "pll";
    }
    // Reached only by a value outside the enumerators; the function still has to return something.
    return "cross";
}

std::string_view case_kind_label(CaseKind kind) {
    switch (kind) {
        case CaseKind::Cross:
            return "Cross";
        case CaseKind::Oll:
            return "OLL";
        case CaseKind::Pll:
            return "PLL";
    }
    return "Cross";
}

// Entries 0..8 are the U face and the rest are the top rows of the four sides, in the order given
// by diagram_facelets.
CaseDiagram CaseDiagram::of(const CubieCube& cube) {
    const std::string facelets = cube.to_facelets();
    CaseDiagram d;
    for (std::size_t i = 0; i < diagram_facelets.size(); ++i) {
        auto face = Face::from_letter(static_cast<unsigned char>(facelets[diagram_facelets[i]]));
        if (!face) broken_invariant("facelets are faces");
        d.faces[i] = *face;
    }
    return d;
}

// Returns the table's own view rather than the caller's text. A Case can then keep the name after
// the input string is gone, since the table's text lasts as long as the program.
std::optional<std::string_view> pll_name(std::string_view text) {
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        if (entry.name == text) return entry.name;
    return std::nullopt;
}

Case Case::pll(std::string_view name) {
    auto own = pll_name(name);
    if (!own) broken_invariant("cases come from the tables");
    return Case{CaseKind::Pll, 0, *own};
}

// Accepts 1..8 for a cross and 1..57 for an OLL case; a PLL name must match exactly. PLL cases get
// number 0 because only their name identifies them.
std::optional<Case> Case::parse(CaseKind kind, std::string_view text) {
    if (kind == CaseKind::Pll) {
        auto own = pll_name(text);
        if (!own) return std::nullopt;
        return Case{CaseKind::Pll, 0, *own};
    }
    auto number = parse_byte(text);
    if (!number) return std::nullopt;
    const std::uint8_t last = kind == CaseKind::Cross ? 8 : 57;
    if (*number < 1 || *number > last) return std::nullopt;
    return Case{kind, *number, {}};
}

std::string Case::name() const {
    if (kind == CaseKind::Pll) return std::string(perm_name);
    return std::to_string(number);
}

std::string Case::format() const {
    switch (kind) {
        case CaseKind::Cross:
            return fmt::format("{}-move cross", number);
        case CaseKind::Oll:
            return fmt::format("OLL {}", number);
        case CaseKind::Pll:
            return fmt::format("{} perm", perm_name);
    }
    return {};
}

// Compares just the field that the kind uses and leaves the other one out.
bool Case::equals(const Case& other) const {
    if (kind != other.kind) return false;
    if (kind == CaseKind::Pll) return perm_name == other.perm_name;
    return number == other.number;
}

// Builds the groups anew on each call. Crosses have no table, so their single group is generated
// from the move counts 1..8.
std::vector<CaseGroup> case_groups(CaseKind kind) {
    std::vector<CaseGroup> groups;
    switch (kind) {
        case CaseKind::Cross: {
            CaseGroup group{"Optimal moves", {}};
            for (std::uint8_t n = 1; n <= 8; ++n)
                group.cases.push_back(Case::cross(n));
            groups.push_back(std::move(group));
            break;
        }
        case CaseKind::Oll:
            for (const OllGroup& g : OLL_GROUPS) {
                CaseGroup group{g.name, {}};
                for (std::uint8_t n : g.members)
                    group.cases.push_back(Case::oll(n));
                groups.push_back(std::move(group));
            }
            break;
        case CaseKind::Pll:
            for (const PllGroup& g : PLL_GROUPS) {
                CaseGroup group{g.name, {}};
                for (std::string_view member : g.members) {
                    auto own = pll_name(member);
                    // Taking the name through pll_name also verifies that the group table and the
                    // algorithm table agree.
                    if (!own) broken_invariant("PLL groups name PLL cases");
                    group.cases.push_back(Case{CaseKind::Pll, 0, *own});
                }
                groups.push_back(std::move(group));
            }
            break;
    }
    return groups;
}

// Flattens the groups, so the order is by group and not by number: the OLL list starts with 21,
// the first member of the first group.
std::vector<Case> all_cases(CaseKind kind) {
    std::vector<Case> cases;
    for (const CaseGroup& group : case_groups(kind))
        cases.insert(cases.end(), group.cases.begin(), group.cases.end());
    return cases;
}

// Crosses start with the counts 4 to 7 alone; for the other kinds the whole set is the default.
std::vector<Case> default_cases(CaseKind kind) {
    if (kind == CaseKind::Cross)
        return {Case::cross(4), Case::cross(5), Case::cross(6), Case::cross(7)};
    return all_cases(kind);
}

// Searches all groups of the kind for an equal member. The view returned outlives the local
// groups, as it refers to text in the tables or to a literal.
std::string_view Case::group_name() const {
    for (const CaseGroup& group : case_groups(kind))
        for (const Case& member : group.cases)
            if (member.equals(*this)) return group.name;
    broken_invariant("every case is in a group");
}

// Gives no value for a cross, which is defined by its length alone. Callers that dereference the
// result must rule out that kind first, as the diagram functions do.
std::optional<Algorithm> Case::book_algorithm() const {
    switch (kind) {
        case CaseKind::Cross:
            return std::nullopt;
        case CaseKind::Oll: {
            const OllAlgorithm* entry = oll_algorithm(number);
            if (!entry) broken_invariant("cases come from the tables");
            return parse_table_algorithm(entry->algorithm);
        }
        case CaseKind::Pll: {
            const PllAlgorithm* entry = pll_algorithm(perm_name);
            if (!entry) broken_invariant("cases come from the tables");
            return parse_table_algorithm(entry->algorithm);
        }
    }
    return std::nullopt;
}

// A cross already carries its optimal length in number. For the others the algorithm is converted
// to face moves and simplified before counting, so the result can differ from the number of turns
// written in the book text.
std::size_t Case::book_move_count() const {
    if (kind == CaseKind::Cross) return number;
    auto algorithm = book_algorithm();
    if (!algorithm) broken_invariant("only a cross has no book algorithm");
    Orientation orientation = Orientation::identity();
    return simplify_moves(algorithm->face_moves(orientation)).size();
}

// An OLL diagram shows the setup state as it is. For PLL the four turns of the last layer are
// compared, and the one with the most side stickers matching their centres is drawn.
std::optional<CaseDiagram> Case::diagram() const {
    if (kind == CaseKind::Cross) return std::nullopt;
    const CubieCube state = book_algorithm()->setup_state();
    if (kind == CaseKind::Oll) return CaseDiagram::of(state);
    CaseDiagram best = CaseDiagram::of(state);
    int best_score = side_score(best);
    for (int k = 1; k < 4; ++k) {
        CaseDiagram turned = CaseDiagram::of(CubieCube::compose(state, u_turned(k)));
        const int score = side_score(turned);
        // The strict comparison keeps the smallest turn on a tie, so the same case is always drawn
        // the same way.
        if (score > best_score) {
            best = turned;
            best_score = score;
        }
    }
    return best;
}

std::optional<CaseDiagram> Case::diagram_with_auf(std::uint8_t before, std::uint8_t after) const {
    if (kind == CaseKind::Cross) return std::nullopt;
    const CubieCube state = book_algorithm()->setup_state();
    // The turn composed on the left comes before the case and the one on the right after it, so
    // the two can't be exchanged. Counts are taken modulo 4, as four quarter turns cancel out: 5
    // acts like 1.
    return CaseDiagram::of(
        CubieCube::compose(CubieCube::compose(u_turned(before % 4), state), u_turned(after % 4)));
}

}  // namespace tarvolen
