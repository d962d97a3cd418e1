// Shaping and layout of 1,000 mixed Latin, Hebrew and Arabic paragraphs (about 450 bytes
// each, DejaVu Sans at 11 pt and 96 dpi, wrapped at 400 px), of 1,000 paragraphs of about
// 1 KB in which nearly every word is new, relayout of one edited paragraph, and
// rasterising 1,000 distinct glyph keys. The cold layouts are set against HarfBuzz and ICU
// driven as a general text library drives them.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/vorla-ui/harfbuzz_paragraphs.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/fonts/builtin_fonts.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace {

using namespace vorla;

constexpr float kFontSize = 11.0f * 96.0f / 72.0f;
constexpr float kWrap = 400.0f;

const char* const kLatin[] = {"the",    "quick",   "brown",   "fox",        "jumps",
                              "over",   "lazy",    "dog",     "cube",       "solve",
                              "timer",  "average", "session", "scramble",   "layer",
                              "corner", "edge",    "pair",    "inspection", "record"};
const char* const kHebrew[] = {"שלום",  "עולם", "קובייה", "פתרון", "זמן",
                               "ממוצע", "שכבה", "פינה",   "צלע",   "זוג"};
const char* const kArabic[] = {"مرحبا", "بالعالم", "مكعب",  "حل",   "وقت",
                               "متوسط", "طبقة",    "زاوية", "حافة", "زوج"};

// Letters of each script, to make every word of a text distinct when asked.
const char* const kLetters[3][4] = {
    {"k", "m", "r", "t"}, {"כ", "מ", "ר", "ת"}, {"ك", "م", "ر", "ت"}};

std::uint32_t unique_counter = 0;

std::string paragraph(std::uint32_t seed, bool unique_words = false, std::size_t bytes = 450) {
    std::string text;
    std::uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    while (text.size() < bytes) {
        std::uint32_t pick = next() % 10;
        if (!text.empty()) text += ' ';
        int script = pick < 6 ? 0 : pick < 8 ? 1 : 2;
        if (script == 0)
            text += kLatin[next() % 20];
        else if (script == 1)
            text += kHebrew[next() % 10];
        else
            text += kArabic[next() % 10];
        if (unique_words)
            for (std::uint32_t n = ++unique_counter; n; n /= 4)
                text += kLetters[script][n % 4];
    }
    return text;
}

std::string document(std::size_t paragraphs, bool unique_words = false, std::size_t bytes = 450) {
    std::string text;
    unique_counter = 0;
    for (std::size_t i = 0; i < paragraphs; ++i) {
        if (i) text += '\n';
        text += paragraph(std::uint32_t(i), unique_words, bytes);
    }
    return text;
}

struct Setup {
    Fonts fonts = Fonts::with_builtin_fonts();
    FontSystemGuard guard = fonts.lock();
    text::Attrs attrs = Fonts::resolve_family({}, guard.content());
    text::FontSystem& font_system() { return guard.content().font_system; }
};

void BM_LayOutThousandParagraphs(benchmark::State& state) {
    Setup setup;
    std::string text = document(1000);
    std::size_t rows = 0;
    for (auto _ : state) {
        text::TextBuffer buffer({kFontSize, kFontSize * 1.2f});
        buffer.set_size(kWrap);
        buffer.set_text(text, setup.attrs);
        buffer.shape_until_done(setup.font_system());
        rows = 0;
        auto runs = buffer.layout_runs();
        while (runs.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_per_paragraph"] = double(rows) / 1000.0;
}
BENCHMARK(BM_LayOutThousandParagraphs)->Unit(benchmark::kMillisecond);

// Shapes and lays out the text with a new font system each time, whose creation and end
// are not timed, so no word starts out shaped. Each iteration also lays the same text out
// through HarfBuzz and ICU as a general text library does (bench/vorla-ui/harfbuzz_paragraphs.hpp),
// with new fonts as well: `harfbuzz_ms` is its time, `ratio` the engine's time over it. Both
// sides are timed in the thread's CPU time, which a busy machine disturbs far less than the
// wall clock.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void lay_out_with_new_fonts(benchmark::State& state, const std::string& text) {
    std::vector<std::string_view> paragraphs;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        paragraphs.push_back(std::string_view(text).substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    double engine = 0, reference = 0;
    for (auto _ : state) {
        auto setup = std::make_unique<Setup>();
        double start = thread_seconds();
        {
            text::TextBuffer buffer({kFontSize, kFontSize * 1.2f});
            buffer.set_size(kWrap);
            buffer.set_text(text, setup->attrs);
            benchmark::DoNotOptimize(buffer.shape_until_done(setup->font_system()));
        }
        const double seconds = thread_seconds() - start;
        setup.reset();
        auto harfbuzz = std::make_unique<bench::HarfBuzzParagraphs>(builtin_fonts());
        start = thread_seconds();
        {
            std::vector<std::vector<bench::HarfBuzzParagraphs::Row>> rows(paragraphs.size());
            for (std::size_t p = 0; p < paragraphs.size(); ++p)
                harfbuzz->lay_out(paragraphs[p], kFontSize, kWrap, rows[p]);
            benchmark::DoNotOptimize(rows.data());
        }
        reference += thread_seconds() - start;
        harfbuzz.reset();
        engine += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["bytes"] = double(text.size());
    state.counters["harfbuzz_ms"] = 1e3 * reference / double(state.iterations());
    state.counters["ratio"] = engine / reference;
}

// The second case makes every word of the text distinct, so nothing is shaped twice.
void BM_LayOutThousandParagraphsCold(benchmark::State& state) {
    lay_out_with_new_fonts(state, document(1000, state.range(0) != 0));
}
BENCHMARK(BM_LayOutThousandParagraphsCold)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Text that the word cache cannot help with: 1,000 paragraphs of about 1 KB, nearly every
// word new.
void BM_LayOutThousandDistinctParagraphs(benchmark::State& state) {
    lay_out_with_new_fonts(state, document(1000, true, 1000));
}
BENCHMARK(BM_LayOutThousandDistinctParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RelayOutEditedParagraph(benchmark::State& state) {
    Setup setup;
    text::TextBuffer buffer({kFontSize, kFontSize * 1.2f});
    buffer.set_size(kWrap);
    buffer.set_text(document(1000), setup.attrs);
    buffer.shape_until_done(setup.font_system());
    std::string original = buffer.lines()[500].text();
    bool edited = false;
    for (auto _ : state) {
        // Typing one letter into the middle of a paragraph, and taking it out again.
        std::string text = original;
        if (!edited) text.insert(text.begin() + std::ptrdiff_t(text.find(' ', 200)), 'x');
        edited = !edited;
        text::AttrsList attrs = buffer.lines()[500].attrs();
        buffer.lines()[500].set_text(std::move(text), buffer.lines()[500].ending(),
                                     std::move(attrs));
        benchmark::DoNotOptimize(buffer.shape_until_done(setup.font_system()));
    }
}
BENCHMARK(BM_RelayOutEditedParagraph)->Unit(benchmark::kMicrosecond);

void BM_RasteriseThousandGlyphKeys(benchmark::State& state) {
    Setup setup;
    std::vector<text::GlyphKey> keys;
    for (std::uint32_t glyph = 36; keys.size() < 1000; ++glyph)
        for (std::uint8_t subpixel = 0; subpixel < 4 && keys.size() < 1000; ++subpixel)
            keys.push_back({0, glyph, std::uint32_t(kFontSize * text::kSizeSteps), subpixel, 0});
    std::size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& key : keys)
            if (auto image = text::rasterize_glyph(setup.font_system(), key))
                pixels += image->data.size();
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_RasteriseThousandGlyphKeys)->Unit(benchmark::kMillisecond);

}  // namespace
