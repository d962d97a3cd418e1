/*
 * Names last-layer cases by table lookup. Each recognise method first rejects states outside its
 * stage, then answers the skip itself, and only then asks the shared RecognitionTables, where a
 * missing entry is a broken invariant. The tables come from running the book algorithms, and they
 * absorb U adjustments in two ways: OLL patterns are reduced to one canonical key, whereas PLL
 * states are stored in each adjusted form.
 */
#include "analysis/recognition.hpp"

#include <cstring>

#include "analysis/case_tables.hpp"
#include "analysis/recognition_tables.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// The solved state after 0 to 3 clockwise quarter turns of U.
const std::array<CubieCube, 4>& auf_states() {
    static const std::array<CubieCube, 4> states = [] {
        std::array<CubieCube, 4> s{};
        s[0] = CubieCube::solved();
        for (std::size_t i = 1; i < s.size(); ++i) {
            s[i] = s[i - 1];
            s[i].apply_move(TurnAmount::Clockwise, Face::U);
        }
        return s;
    }();
    return states;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

const CubieCube& u_turned(int quarter_turns) {
    // The remainder of a negative number is negative or zero in C++, so 4 is added before the
    // second modulo: -1 becomes 3, one turn anticlockwise.
    return auf_states()[static_cast<std::size_t>(((quarter_turns % 4) + 4) % 4)];
}

bool f2l_solved(const CubieCube& cube) {
    for (std::uint8_t i = 4; i < 8; ++i)
        if (cube.cp[i] != i || cube.co[i] != 0) return false;
    for (std::uint8_t i = 4; i < 12; ++i)
        if (cube.ep[i] != i || cube.eo[i] != 0) return false;
    return true;
}

bool last_layer_oriented(const CubieCube& cube) {
    for (int i = 0; i < 4; ++i)
        if (cube.co[i] != 0 || cube.eo[i] != 0) return false;
    return true;
}

// Twists and flips are rotated together, since a U turn cycles both by the same step. Twists 1 2 0
// 0 with no flips have the rotations 1200, 2001, 0012 and 0120; the least, 0012, is the key for
// all four.
OllKey OllKey::of(const CubieCube& cube) {
    OllKey best{};
    for (int r = 0; r < 4; ++r) {
        OllKey candidate{};
        for (int k = 0; k < 4; ++k) {
            candidate.bytes[k] = cube.co[(k + r) % 4];
            candidate.bytes[4 + k] = cube.eo[(k + r) % 4];
        }
        // The first rotation is taken without comparing, because the zero-filled initial value
        // would sort below every real candidate.
        if (r == 0 || candidate < best) best = candidate;
    }
    return best;
}

std::optional<OllCase> OllCase::recognise(const CubieCube& cube) {
    if (!f2l_solved(cube)) return std::nullopt;
    // The skip has to be answered before the lookup, as number 0 is not one of the book cases.
    if (last_layer_oriented(cube)) return skip();
    return RecognitionTables::instance().oll_case(cube);
}

std::string OllCase::format() const {
    return is_skip() ? std::string("OLL skip") : "OLL " + std::to_string(number);
}

std::optional<PllCase> PllCase::recognise(const CubieCube& cube) {
    if (!f2l_solved(cube) || !last_layer_oriented(cube)) return std::nullopt;
    // An oriented last layer over a solved F2L is a skip exactly when the whole cube equals one of
    // the four U-turned solved states.
    for (const CubieCube& auf : auf_states())
        if (cube == auf) return skip();
    return RecognitionTables::instance().pll_case(cube);
}

std::string PllCase::format() const {
    return is_skip() ? std::string("PLL skip") : std::string(name) + " perm";
}

std::size_t OllKeyHash::operator()(const OllKey& key) const {
    std::uint64_t h;
    std::memcpy(&h, key.bytes.data(), sizeof h);
    return mix(h);
}

std::size_t CubieCubeHash::operator()(const CubieCube& cube) const {
    std::uint64_t words[5];
    // The copy reads the object as five 8-byte words, so a CubieCube of any size but 40 bytes must
    // stop the build. Each word is mixed into the running value, which makes the hash depend on
    // word order.
    static_assert(sizeof(CubieCube) == sizeof words);
    std::memcpy(words, &cube, sizeof words);
    std::uint64_t h = 0;
    for (std::uint64_t w : words)
        h = mix(h ^ w) + 0x9e3779b97f4a7c15ULL;
    return h;
}

RecognitionTables RecognitionTables::build(std::span<const OllAlgorithm> oll,
                                           std::span<const PllAlgorithm> pll) {
    RecognitionTables tables;
    tables.oll_.reserve(57);
    for (const OllAlgorithm& entry : oll)
        tables.oll_.insert_or_assign(OllKey::of(case_state(entry.algorithm)), entry.number);
    const auto& auf = auf_states();
    // Four adjustments before times four after give up to 16 states per PLL. Symmetric cases yield
    // fewer: an H perm between U and U' is the same state as the plain H perm, and the repeat just
    // rewrites the same name. The map keeps views, so the name texts must outlive the tables.
    tables.pll_.reserve(pll.size() * 16);
    for (const PllAlgorithm& entry : pll) {
        const CubieCube state = case_state(entry.algorithm);
        for (const CubieCube& pre : auf)
            for (const CubieCube& post : auf)
                tables.pll_.insert_or_assign(
                    CubieCube::compose(CubieCube::compose(pre, state), post), entry.name);
    }
    return tables;
}

const RecognitionTables& RecognitionTables::instance() {
    static const RecognitionTables tables = build(OLL_ALGORITHMS, PLL_ALGORITHMS);
    return tables;
}

OllCase RecognitionTables::oll_case(const CubieCube& cube) const {
    // The key is canonical, so one probe covers all four U adjustments. F2L is not checked here;
    // that is left to the caller.
    const auto found = oll_.find(OllKey::of(cube));
    if (found == oll_.end()) broken_invariant("every oriented-last-layer pattern has a case");
    return OllCase{found->second};
}

PllCase RecognitionTables::pll_case(const CubieCube& cube) const {
    // The whole state is looked up as it stands, which works because build stored the adjusted
    // forms.
    const auto found = pll_.find(cube);
    if (found == pll_.end())
        broken_invariant("every permutation of an oriented last layer has a case");
    return PllCase{found->second};
}

}  // namespace tarvolen
