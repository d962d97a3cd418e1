/*
 * Converts between cubie states and 54-letter sticker strings, and judges whether a state is
 * possible. Both directions share the facelet tables: writing puts each cubie's colours on its
 * position's stickers, shifted by twist or flip, and reading looks for the cubie and shift that
 * would have put them there. Reading checks length, letters, centres, corners, edges and finally
 * repeated pieces, and reports the first failure. It does not ask whether turns can reach the
 * state; is_solvable answers that.
 */
#include "cube-core/facelets.hpp"

#include <fmt/format.h>

#include <vector>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/utf8.hpp"

namespace tarvolen {
namespace {

constexpr std::array<char, 6> letters{'U', 'R', 'F', 'D', 'L', 'B'};
// The middle sticker of each face, 9 * f + 4.
constexpr std::array<std::uint8_t, 6> centres{4, 13, 22, 31, 40, 49};

// Counts the pairs that stand in the wrong order; swapping two entries changes the result. {1, 0,
// 2} has one such pair and is odd.
int parity(std::span<const std::uint8_t> p) {
    int inversions = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j) inversions += p[i] > p[j];
    return inversions % 2;
}

}  // namespace

std::array<Face, 3> corner_faces(int corner) {
    // Nine stickers per face make facelet / 9 the face: corner 4 has 29, 26, 15, so D F R. The
    // number must be 0 to 7, as the lookup is unchecked.
    const auto& f = corner_facelets[corner];
    return {Face{std::uint8_t(f[0] / 9)}, Face{std::uint8_t(f[1] / 9)}, Face{std::uint8_t(f[2] / 9)}};
}

std::array<Face, 2> edge_faces(int edge) {
    const auto& f = edge_facelets[edge];
    return {Face{std::uint8_t(f[0] / 9)}, Face{std::uint8_t(f[1] / 9)}};
}

std::string FaceletError::format() const {
    switch (kind) {
        case Kind::Length: return fmt::format("Length({})", count);
        case Kind::Letter: {
            std::string utf8;
            append_utf8(utf8, letter);
            return fmt::format("Letter {{ position: {}, letter: '{}' }}", position, utf8);
        }
        case Kind::Centers: return "Centers";
        case Kind::Corner: return fmt::format("Corner({})", position);
        case Kind::Edge: return fmt::format("Edge({})", position);
        case Kind::Pieces: return "Pieces";
    }
    return "Pieces";
}

std::string CubieCube::to_facelets() const {
    ensure_positions();
    std::array<std::uint8_t, 54> face{};
    // Only the centres keep this value; the loops below overwrite all other stickers.
    for (int i = 0; i < 54; ++i) face[i] = i / 9;
    for (int i = 0; i < 8; ++i) {
        const auto colours = corner_faces(cp[i]);
        // Colour k moves on by the twist. Cubie 0 at position 0 with twist 1 shows U on facelet 9,
        // R on 20 and F on 8.
        for (int k = 0; k < 3; ++k) face[corner_facelets[i][(k + co[i]) % 3]] = colours[k].index;
    }
    for (int i = 0; i < 12; ++i) {
        const auto colours = edge_faces(ep[i]);
        for (int k = 0; k < 2; ++k) face[edge_facelets[i][(k + eo[i]) % 2]] = colours[k].index;
    }
    std::string text(54, ' ');
    for (int i = 0; i < 54; ++i) text[i] = letters[face[i]];
    return text;
}

std::expected<CubieCube, FaceletError> CubieCube::from_facelets(std::string_view text) {
    using Kind = FaceletError::Kind;
    // Decoded first, so that the length and error positions count characters, not bytes.
    std::vector<char32_t> chars;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar c = decode_utf8(text.substr(at));
        chars.push_back(c.code);
        at += c.size;
    }
    if (chars.size() != 54) return std::unexpected(FaceletError{Kind::Length, chars.size()});
    std::array<std::uint8_t, 54> face{};
    for (std::size_t i = 0; i < 54; ++i) {
        const auto f = Face::from_letter(chars[i]);
        if (!f) return std::unexpected(FaceletError{Kind::Letter, 0, i, chars[i]});
        face[i] = f->index;
    }
    for (std::uint8_t f = 0; f < 6; ++f)
        if (face[centres[f]] != f) return std::unexpected(FaceletError{Kind::Centers});

    CubieCube c = solved();
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& at = corner_facelets[i];
        int twist = 0;
        // The place of the U or D sticker is the twist, because to_facelets puts colour 0 at index
        // co.
        while (twist < 3 && face[at[twist]] != Face::U.index && face[at[twist]] != Face::D.index)
            ++twist;
        if (twist == 3) return std::unexpected(FaceletError{Kind::Corner, 0, i});
        // All three colours in their clockwise order, the U or D one too: by its side
        // colours alone, a corner whose U and D stickers were exchanged with another's
        // would read as a real one, and a mirrored corner as another.
        const std::array<Face, 3> shown{Face{face[at[twist]]}, Face{face[at[(twist + 1) % 3]]},
                                        Face{face[at[(twist + 2) % 3]]}};
        int cubie = 0;
        while (cubie < 8 && corner_faces(cubie) != shown) ++cubie;
        // U F R read clockwise ends here: it mirrors U R F and is no corner of the cube.
        if (cubie == 8) return std::unexpected(FaceletError{Kind::Corner, 0, i});
        c.cp[i] = cubie;
        c.co[i] = twist;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        const std::uint8_t a = face[edge_facelets[i][0]], b = face[edge_facelets[i][1]];
        int cubie = 0;
        for (; cubie < 12; ++cubie) {
            const auto colours = edge_faces(cubie);
            if (colours[0].index == a && colours[1].index == b) {
                c.eo[i] = 0;
                break;
            }
            if (colours[0].index == b && colours[1].index == a) {
                c.eo[i] = 1;
                break;
            }
        }
        if (cubie == 12) return std::unexpected(FaceletError{Kind::Edge, 0, i});
        c.ep[i] = cubie;
    }
    // The searches above accept the same cubie at two positions, so repeats are caught here.
    if (!c.permutations_valid()) return std::unexpected(FaceletError{Kind::Pieces});
    return c;
}

bool CubieCube::permutations_valid() const {
    std::array<bool, 12> seen{};
    for (int i = 0; i < 8; ++i) {
        // The range test must come first, since the value then indexes `seen`.
        if (cp[i] >= 8 || seen[cp[i]] || co[i] > 2) return false;
        seen[cp[i]] = true;
    }
    seen = {};
    for (int i = 0; i < 12; ++i) {
        if (ep[i] >= 12 || seen[ep[i]] || eo[i] > 1) return false;
        seen[ep[i]] = true;
    }
    return true;
}

bool CubieCube::is_solvable() const {
    if (!permutations_valid()) return false;
    int twist = 0, flip = 0;
    for (auto t : co) twist += t;
    for (auto f : eo) flip += f;
    // Face turns keep these three rules. R adds twists 2 + 1 + 1 + 2 = 6, and a quarter turn
    // cycles four corners and four edges, which changes both parities together.
    return twist % 3 == 0 && flip % 2 == 0 && parity(cp) == parity(ep);
}

}  // namespace tarvolen
