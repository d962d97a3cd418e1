#pragma once
// Builders of plain generation-4 messages for the decoder tests.

#include <cstdint>
#include <utility>
#include <vector>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen::testing {

using Bytes = std::vector<std::uint8_t>;

// Writes fields most significant bit first, growing the message as needed.
class BitWriter {
  public:
    explicit BitWriter(std::size_t bytes) : bytes_(bytes) {}
    BitWriter& put(std::size_t offset, unsigned width, std::uint32_t value) {
        for (unsigned i = 0; i < width; ++i) {
            const std::size_t bit = offset + i;
            if (bit / 8 >= bytes_.size()) bytes_.resize(bit / 8 + 1);
            const bool set = (value >> (width - 1 - i)) & 1u;
            auto& byte = bytes_[bit / 8];
            byte = static_cast<std::uint8_t>(set ? byte | (0x80 >> bit % 8)
                                                 : byte & ~(0x80 >> bit % 8));
        }
        return *this;
    }
    Bytes bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

inline std::uint8_t face_code(Face face) {
    // D U B F L R are bits 0 to 5.
    constexpr std::uint8_t codes[6] = {0x02, 0x20, 0x08, 0x01, 0x10, 0x04};  // U R F D L B
    return codes[face.index];
}

struct MoveRecord {
    std::uint8_t serial;
    Face face = Face::R;
    std::uint8_t direction = 0;
    std::uint32_t cube_time = 1000;
    std::uint32_t code = 0xFFFF;  // 0xFFFF: the face's own code
    std::uint8_t type = 0x01;
};

// One 72-bit record per move, padded to at least 20 bytes as the cube sends them.
inline Bytes moves_message(const std::vector<MoveRecord>& records) {
    BitWriter w(20);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const MoveRecord& r = records[k];
        const std::size_t at = 72 * k;
        w.put(at, 8, r.type).put(at + 8, 8, 0x07);
        for (unsigned b = 0; b < 4; ++b)
            w.put(at + 16 + 8 * b, 8, (r.cube_time >> (8 * b)) & 0xFF);
        w.put(at + 48, 8, r.serial).put(at + 56, 8, 0);
        w.put(at + 64, 2, r.direction)
            .put(at + 66, 6, r.code == 0xFFFF ? face_code(r.face) : r.code);
    }
    return w.bytes();
}
inline Bytes move_message(std::uint8_t serial, Face face = Face::R, std::uint8_t direction = 0) {
    return moves_message({MoveRecord{serial, face, direction}});
}

// A cube-state message; `serial_high` is the second byte of the 16-bit serial field.
inline Bytes state_message(std::uint8_t serial, const CubieCube& cube = CubieCube::solved(),
                           std::uint8_t serial_high = 0) {
    BitWriter w(20);
    w.put(0, 8, 0xED).put(8, 8, 0x13).put(16, 8, serial).put(24, 8, serial_high);
    for (unsigned i = 0; i < 7; ++i)
        w.put(32 + 3 * i, 3, cube.cp[i]).put(53 + 2 * i, 2, cube.co[i]);
    for (unsigned i = 0; i < 11; ++i)
        w.put(69 + 4 * i, 4, cube.ep[i]).put(113 + i, 1, cube.eo[i]);
    return w.bytes();
}

// A history answer; entries newest first as (face index D U B F L R = 0..5, direction);
// face index 7 is an empty entry.
inline Bytes history_message(std::uint8_t first,
                             const std::vector<std::pair<std::uint8_t, std::uint8_t>>& entries) {
    const auto length = static_cast<std::uint8_t>(1 + (entries.size() + 1) / 2);
    BitWriter w(20);
    w.put(0, 8, 0xD1).put(8, 8, length).put(16, 8, first);
    for (std::size_t i = 0; i < entries.size(); ++i)
        w.put(24 + 4 * i, 3, entries[i].first).put(27 + 4 * i, 1, entries[i].second);
    if (entries.size() % 2) w.put(24 + 4 * entries.size(), 3, 7);  // pad with an empty entry
    return w.bytes();
}

}  // namespace tarvolen::testing
