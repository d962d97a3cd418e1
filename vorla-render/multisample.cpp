/*
 * Finds which sample counts a colour format can be rendered with and picks one for a request. The
 * query gathers the counts into a bit mask, from the per-format query where the context has it and
 * otherwise from the general maximum. The pick then only reads that mask.
 */
#include "vorla-render/multisample.hpp"

#include <epoxy/gl.h>

#include <array>

namespace vorla {

namespace {

// Only powers of two can be their own bit: a reported 6 would otherwise set the bits of 2 and 4.
std::uint32_t count_bit(GLint samples) {
    switch (samples) {
        case 2:
        case 4:
        case 8:
        case 16:
            return static_cast<std::uint32_t>(samples);
        default:
            return 0;
    }
}

}  // namespace

SampleAbilities query_sample_abilities(ColorFormat format) {
    const GLenum internal = is_srgb(format) ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    SampleAbilities abilities;
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint n = 0;
        glGetInternalformativ(GL_RENDERBUFFER, internal, GL_NUM_SAMPLE_COUNTS, 1, &n);
        std::array<GLint, 32> samples{};
        // Kept within the array's 32 entries, whatever number the driver reports.
        const GLint wanted = n < 0 ? 0 : (n > 32 ? 32 : n);
        if (wanted > 0)
            glGetInternalformativ(GL_RENDERBUFFER, internal, GL_SAMPLES, wanted, samples.data());
        for (GLint i = 0; i < wanted; ++i)
            abilities.counts |= count_bit(samples[static_cast<std::size_t>(i)]);
        return abilities;
    }
    // OpenGL 3.3 renders every colour format at every count up to GL_MAX_SAMPLES.
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // A maximum of 8 adds 2, 4 and 8, a mask of 14.
    for (GLint samples = 2; samples <= 16 && samples <= max_samples; samples *= 2)
        abilities.counts |= count_bit(samples);
    return abilities;
}

std::uint32_t pick_sample_count(std::uint32_t requested, const SampleAbilities& abilities) {
    if (!abilities.resolve || requested < 2) return 1;
    // A request of 8 against a mask of 6 passes over 8 and gets 4.
    if (requested >= 16 && abilities.supports(16)) return 16;
    if (requested >= 8 && abilities.supports(8)) return 8;
    if (requested >= 4 && abilities.supports(4)) return 4;
    return abilities.supports(2) ? 2 : 1;
}

}  // namespace vorla
