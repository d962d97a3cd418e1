// The text measure in the layout pass. A keystroke in a text area of 10,000 paragraphs: one
// character typed into (or deleted from) the middle paragraph, then the layout pass, whose
// measure replaces and shapes that paragraph alone and whose final text layout finds the
// record current. And a full pass over 1,000 unchanged labels, which shapes nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

// Start alignment keeps children at their own width instead of stretching them across the column.
vorla::Style column() {
    vorla::Style style;
    style.layout.flex_direction = vorla::StyleLayout::Direction::column;
    style.layout.align_items = vorla::StyleLayout::Align::start;
    return style;
}

void BM_KeystrokeInTenThousandParagraphs(benchmark::State& state) {
    const vorla::Fonts fonts = vorla::Fonts::with_builtin_fonts();
    vorla::Ui ui{fonts};
    const vorla::WidgetId root = ui.set_root(column());
    std::string text;
    for (int i = 0; i < 10'000; ++i)
        text += "Paragraph " + std::to_string(i) + " of a long text that the user is editing\n";
    vorla::Style area;
    area.multiline = true;
    // The width is fixed and the height automatic, so the height has to come from measuring the
    // text.
    area.layout.size = {vorla::StyleLength::px(600), vorla::StyleLength::automatic()};
    const vorla::WidgetId input =
        ui.add(root, vorla::TextInputContent{vorla::FieldText(text)}, area);
    (void)ui.layout(kWidth, kHeight);

    // Looks the text up by id for each edit, so no reference into the node is held across a layout
    // pass.
    const auto field = [&]() -> vorla::FieldText& {
        return std::get<vorla::TextInputContent>(ui.node_mut(input).content).text;
    };
    // "Paragraph " is 10 bytes long, so the edit lands just before the paragraph's number. The
    // offset is taken once and stays valid, because no edit happens before it.
    const std::uint64_t at = *field().line_to_byte(5'000) + 10;
    std::uint64_t keystrokes = 0;
    std::uint64_t shaped = 0;
    for (auto _ : state) {
        // Even counts insert the x and odd ones delete it, so each pair restores the text and its
        // size does not grow with the iterations.
        if (keystrokes++ % 2 == 0)
            field().replace(at, at, "x");
        else
            field().replace(at, at + 1, "");
        benchmark::DoNotOptimize(ui.layout(kWidth, kHeight));
        shaped += ui.counters().texts_shaped_last;
    }
    state.counters["texts_shaped_per_keystroke"] = double(shaped) / double(keystrokes);
    // The totals must match: 500 keystrokes have to give 500 shaped texts, or the run is reported
    // as an error.
    if (shaped != keystrokes) state.SkipWithError("a keystroke shaped other than one text");
}
BENCHMARK(BM_KeystrokeInTenThousandParagraphs)->Unit(benchmark::kMicrosecond);

void BM_FullPassOverThousandUnchangedLabels(benchmark::State& state) {
    const vorla::Fonts fonts = vorla::Fonts::with_builtin_fonts();
    vorla::Ui ui{fonts};
    vorla::Style row = column();
    row.layout.flex_direction = vorla::StyleLayout::Direction::row;
    const vorla::WidgetId root = ui.set_root(row);
    // Ten columns of 100 labels, each text different: column 3, row 7 holds "Label 307".
    for (int c = 0; c < 10; ++c) {
        const vorla::WidgetId col = ui.panel(root, column());
        for (int r = 0; r < 100; ++r)
            ui.label(col, "Label " + std::to_string(c * 100 + r), vorla::Style{});
    }
    (void)ui.layout(kWidth, kHeight);
    // Sums the passes of the loop alone; the first layout, which meets the labels for the first
    // time, is left out.
    std::uint64_t shaped = 0;
    for (auto _ : state) {
        ui.mark_frame();
        benchmark::DoNotOptimize(ui.layout(kWidth, kHeight));
        shaped += ui.counters().texts_shaped_last;
    }
    state.counters["texts_shaped"] = double(shaped);
    // Reported beside the shaping count, so that a zero there can be told from passes that were
    // not full.
    state.counters["full_passes"] = double(ui.counters().full_layouts);
    if (shaped != 0) state.SkipWithError("an unchanged label was shaped again");
}
BENCHMARK(BM_FullPassOverThousandUnchangedLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
