/*
 * Checks an image's size and byte count before it is used as a texture and words the reason for a
 * refusal. check_image fills only the fields that the matching case of format() prints.
 */
#include "vorla-render/image_error.hpp"

#include <fmt/format.h>

namespace vorla {

std::string ImageError::format() const {
    switch (kind) {
        case Kind::Empty:
            return fmt::format("an image of {}x{} has no pixels", width, height);
        case Kind::ByteCount:
            return fmt::format("a {}x{} RGBA image needs {} bytes, got {}", width, height, expected,
                               actual);
        case Kind::TooLarge:
            return fmt::format("an image of {}x{} exceeds the device's {}px texture limit", width,
                               height, limit);
    }
    // Reached only by a kind outside the enumerators.
    return {};
}

std::expected<void, ImageError> check_image(std::uint32_t width, std::uint32_t height,
                                            std::size_t byte_count, std::uint32_t limit) {
    if (width == 0 || height == 0)
        return std::unexpected(
            ImageError{.kind = ImageError::Kind::Empty, .width = width, .height = height});
    // A side equal to the limit is accepted. Testing this before the byte count means an oversized
    // image is reported as TooLarge even if its bytes are wrong too.
    if (width > limit || height > limit)
        return std::unexpected(ImageError{
            .kind = ImageError::Kind::TooLarge, .width = width, .height = height, .limit = limit});
    // Widened before multiplying, as 65536x65536 would overflow 32 bits. A 100x50 image needs
    // exactly 20000 bytes; more is refused as well as less.
    const std::uint64_t expected = std::uint64_t{width} * height * 4;
    if (byte_count != expected)
        return std::unexpected(ImageError{.kind = ImageError::Kind::ByteCount,
                                          .width = width,
                                          .height = height,
                                          .expected = expected,
                                          .actual = byte_count});
    return {};
}

}  // namespace vorla
