/*
 * Holds the last-layer algorithms as constant tables and turns their text into cube states. The
 * group tables keep spans over the small member arrays, which stay valid because those arrays live
 * as long as the program. The two lookups hand out pointers into the algorithm tables, so a caller
 * owns nothing and must not free the result. The text of an entry goes to case_state, which parses
 * it and asks the parsed algorithm for its setup state. The tables are constant-initialised, so
 * code that runs during static initialisation can already read them.
 */
#include "analysis/case_tables.hpp"

#include <fmt/format.h>

#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// The arrays from here to dot split the numbers 1..57 without gap or overlap: 7 + 2 + 2 + 2 + 2 +
// 2 + 4 + 4 + 4 + 4 + 4 + 6 + 4 + 2 + 8 = 57. Moving a number to another array means removing it
// from the old one; a number in no array makes Case::group_name fail for that case.
constexpr std::array<std::uint8_t, 7> edges_oriented{21, 22, 23, 24, 25, 26, 27};
constexpr std::array<std::uint8_t, 2> corners_oriented{28, 57};
constexpr std::array<std::uint8_t, 2> t_shapes{33, 45};
constexpr std::array<std::uint8_t, 2> squares{5, 6};
constexpr std::array<std::uint8_t, 2> c_shapes{34, 46};
constexpr std::array<std::uint8_t, 2> w_shapes{36, 38};
constexpr std::array<std::uint8_t, 4> p_shapes{31, 32, 43, 44};
constexpr std::array<std::uint8_t, 4> i_shapes{51, 52, 55, 56};
constexpr std::array<std::uint8_t, 4> fish{9, 10, 35, 37};
constexpr std::array<std::uint8_t, 4> knight_move{13, 14, 15, 16};
constexpr std::array<std::uint8_t, 4> awkward{29, 30, 41, 42};
constexpr std::array<std::uint8_t, 6> l_shapes{47, 48, 49, 50, 53, 54};
constexpr std::array<std::uint8_t, 4> small_bolts{7, 8, 11, 12};
constexpr std::array<std::uint8_t, 2> big_bolts{39, 40};
constexpr std::array<std::uint8_t, 8> dot{1, 2, 3, 4, 17, 18, 19, 20};

// The names must be spelled exactly as in PLL_ALGORITHMS, since case_groups looks each one up
// there and treats a miss as a broken invariant. The five arrays cover the table once: 4 + 3 + 6 +
// 4 + 4 = 21.
constexpr std::array<std::string_view, 4> edges_only{"Ua", "Ub", "H", "Z"};
constexpr std::array<std::string_view, 3> corners_only{"Aa", "Ab", "E"};
// Members keep the order written here when the groups are listed, so T comes before F although the
// algorithm table has them the other way round.
constexpr std::array<std::string_view, 6> adjacent_swap{"T", "F", "Ja", "Jb", "Ra", "Rb"};
constexpr std::array<std::string_view, 4> diagonal_swap{"V", "Y", "Na", "Nb"};
constexpr std::array<std::string_view, 4> g_perms{"Ga", "Gb", "Gc", "Gd"};

}  // namespace

// clang-format off
constinit const std::array<OllAlgorithm, 57> OLL_ALGORITHMS{{
    {1, "R U2 R' R' F R F' U2 R' F R F'"},
    {2, "r U r' U2 r U2 R' U2 R U' r'"},
    {3, "r' R2 U R' U r U2 r' U M'"},
    {4, "M U' r U2 r' U' R U' R' M'"},
    {5, "l' U2 L U L' U l"},
    {6, "r U2 R' U' R U' r'"},
    {7, "r U R' U R U2 r'"},
    {8, "l' U' L U' L' U2 l"},
    {9, "R U R' U' R' F R2 U R' U' F'"},
    {10, "R U R' U R' F R F' R U2 R'"},
    {11, "r U R' U R' F R F' R U2 r'"},
    {12, "M' R' U' R U' R' U2 R U' R r'"},
    {13, "F U R U' R2 F' R U R U' R'"},
    {14, "R' F R U R' F' R F U' F'"},
    {15, "l' U' l L' U' L U l' U l"},
    {16, "r U r' R U R' U' r U' r'"},
    {17, "F R' F' R2 r' U R U' R' U' M'"},
    {18, "r U R' U R U2 r' r' U' R U' R' U2 r"},
    {19, "r' R U R U R' U' M' R' F R F'"},
    {20, "r U R' U' M2 U R U' R' U' M'"},
    {21, "R U2 R' U' R U R' U' R U' R'"},
    {22, "R U2 (R2 U' R2 U' R2) U2 R"},
    {23, "R2 D' R U2 R' D R U2 R"},
    {24, "r U R' U' r' F R F'"},
    {25, "F' r U R' U' r' F R"},
    {26, "(R U2 R') U' R U' R'"},
    {27, "R U R' U R U2 R'"},
    {28, "r U R' U' r' R U R U' R'"},
    {29, "R U R' U' R U' R' F' U' F R U R'"},
    {30, "F R' F R2 U' R' U' R U R' F2"},
    {31, "R' U' F U R U' R' F' R"},
    {32, "L U F' U' L' U L F L'"},
    {33, "R U R' U' R' F R F'"},
    {34, "R U R2 U' R' F R U R U' F'"},
    {35, "R U2 R' R' F R F' R U2 R'"},
    {36, "L' U' L U' L' U L U L F' L' F"},
    {37, "F R' F' R U R U' R'"},
    {38, "R U R' U R U' R' U' R' F R F'"},
    {39, "L F' L' U' L U F U' L'"},
    {40, "R' F R U R' U' F' U R"},
    {41, "R U R' U R U2 R' F R U R' U' F'"},
    {42, "R' U' R U' R' U2 R F R U R' U' F'"},
    {43, "F' U' L' U L F"},
    {44, "F U R U' R' F'"},
    {45, "F R U R' U' F'"},
    {46, "R' U' R' F R F' U R"},
    {47, "R' U' R' F R F' R' F R F' U R"},
    {48, "F R U R' U' R U R' U' F'"},
    {49, "r U' r2 U r2 U r2 U' r"},
    {50, "r' U r2 U' r2 U' r2 U r'"},
    {51, "F U R U' R' U R U' R' F'"},
    {52, "R U R' U R U' B U' B' R'"},
    {53, "l' U2 L U L' U' L U L' U l"},
    {54, "(r U2 R' U') R U R' U' R U' r'"},
    {55, "R' F R U R U' R2 F' R2 U' R' U R U R'"},
    {56, "(r' U' r) U' R' U R U' R' U R r' U r"},
    {57, "R U R' U' M' U R U' r'"},
}};

// The lookup compares names, so unlike in the OLL table the place of an entry does not decide
// which case it is found for.
constinit const std::array<PllAlgorithm, 21> PLL_ALGORITHMS{{
    {"Aa", "x L2 D2 L' U' L D2 L' U L'"},
    {"Ab", "x' L2 D2 L U L' D2 L U' L"},
    {"E", "x' L' U L D' L' U' L D L' U' L D' L' U L D"},
    {"F", "R' U' F' R U R' U' R' F R2 U' R' U' R U R' U R"},
    {"Ga", "R2 U R' U R' U' R U' R2 (U' D) R' U R D'"},
    {"Gb", "R' U' R (U D') R2 U R' U R U' R U' R2 D"},
    {"Gc", "R2 U' R U' R U R' U R2 (U D') R U' R' D"},
    {"Gd", "R U R' (U' D) R2 U' R U' R' U R' U R2 D'"},
    {"H", "M2 U M2 U2 M2 U M2"},
    {"Ja", "x R2 F R F' R U2 r' U r U2"},
    {"Jb", "R U R' F' R U R' U' R' F R2 U' R'"},
    {"Na", "R U R' U R U R' F' R U R' U' R' F R2 U' R' U2 R U' R'"},
    {"Nb", "R' (U R U' R') F' U' F R U R' F R' F' R U' R"},
    {"Ra", "R U' R' U' R U R D R' U' R D' R' U2 R'"},
    {"Rb", "R2 F R U R U' R' F' R U2 R' U2 R"},
    {"T", "R U R' U' R' F R2 U' R' U' (R U R') F'"},
    {"Ua", "M2 U M U2 M' U M2"},
    {"Ub", "M2 U' M U2 M' U' M2"},
    {"V", "R' U R' U' y R' F' R2 U' R' U R' F R F"},
    {"Y", "F R U' R' U' R U R' F' R U R' U' R' F R F'"},
    {"Z", "M' U M2 U M2 U M' U2 M2"},
}};
// clang-format on

constinit const std::array<OllGroup, 15> OLL_GROUPS{{
    {"All edges oriented", edges_oriented},
    {"All corners oriented", corners_oriented},
    {"T shapes", t_shapes},
    {"Squares", squares},
    {"C shapes", c_shapes},
    {"W shapes", w_shapes},
    {"P shapes", p_shapes},
    {"I shapes", i_shapes},
    {"Fish", fish},
    {"Knight move", knight_move},
    {"Awkward", awkward},
    {"L shapes", l_shapes},
    {"Small lightning bolts", small_bolts},
    {"Big lightning bolts", big_bolts},
    {"No edges oriented (dot)", dot},
}};

// The order of the rows is the order in which case_groups, and through it all_cases, yields the
// cases.
constinit const std::array<PllGroup, 5> PLL_GROUPS{{
    {"Edges only", edges_only},
    {"Corners only", corners_only},
    {"Adjacent corner swap", adjacent_swap},
    {"Diagonal corner swap", diagonal_swap},
    {"G perms", g_perms},
}};

// Indexes the table directly, which works only while entry i holds the number i + 1; inserting or
// reordering rows would return the wrong case without any error.
const OllAlgorithm* oll_algorithm(std::uint8_t number) {
    // Zero has to be refused before the subtraction below: 0 - 1 would become a huge index. 57
    // passes and reads the last entry, at index 56.
    if (number < 1 || number > OLL_ALGORITHMS.size()) return nullptr;
    return &OLL_ALGORITHMS[number - 1];
}

// Scans the table from the front; with 21 short names no index is needed. The comparison takes no
// account of case variants, so "ua" finds nothing while "Ua" does.
const PllAlgorithm* pll_algorithm(std::string_view name) {
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Goes from text to state in two steps, parse and setup. The algorithm is parsed anew on every
// call, so a caller that needs the state repeatedly should keep it.
CubieCube case_state(std::string_view algorithm) {
    const auto parsed = Algorithm::parse(algorithm);
    // The message carries both the text and the parser's own error, so a mistyped table entry can
    // be found from the report alone. Nothing after this check handles a failed parse.
    if (!parsed)
        broken_invariant(fmt::format("case algorithm {}: {}", algorithm, parsed.error().format()));
    return parsed->setup_state();
}

}  // namespace tarvolen
