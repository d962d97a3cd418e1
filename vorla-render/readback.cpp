/*
 * Copies a framebuffer's colour into CPU memory and then reverses the row order in place. The
 * image is sized before the read because glReadPixels writes straight into its storage.
 */
#include "vorla-render/readback.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "vorla-render/framebuffer.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

std::array<std::uint8_t, 4> ReadbackImage::at(std::uint32_t x, std::uint32_t y) const {
    ensure(x < width && y < height, "ReadbackImage::at: a pixel of the image");
    // In an image 10 wide, pixel (3, 2) starts at (2 x 10 + 3) x 4 = 92. Widening y first keeps
    // the product from wrapping at 32 bits.
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

ReadbackImage read_back(const Framebuffer& frame) {
    ensure(frame.desc().format.samples == 1, "read_back: a single-sample frame");
    ReadbackImage image;
    image.width = frame.desc().width;
    image.height = frame.desc().height;
    const std::size_t row = std::size_t{image.width} * 4;
    image.rgba.resize(row * image.height);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.name());
    // Alignment 1 and row length 0 pack the rows without gaps, as the size above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
                 GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

    // Swaps rows from the outside in: of 5 rows, 0 and 4 trade places, then 1 and 3, and row 2
    // stays.
    for (std::uint32_t top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * row));
    return image;
}

}  // namespace vorla
