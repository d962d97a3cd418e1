#pragma once
// Histograms: how bins are chosen (Bins), counting values into them (histogram), and the
// order statistics behind the automatic width. Every histogram is finite and small: at
// most 10000 bins, aligned to multiples of a nice width, and one bin of sensible width
// when all values are equal.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace vorla {

struct Bins {
    static constexpr std::uint64_t max_bins = 10000;

    // Freedman–Diaconis or Sturges, whichever is narrower, rounded to a nice width.
    struct Auto {};
    // That many equal bins from the lowest to the highest value (clamped to 1..10000).
    struct Count {
        std::uint64_t count = 0;
    };
    // Bins of this width aligned to its multiples, widened past 10000 bins; the width must be
    // a number above zero.
    struct Width {
        double width = 0.0;
    };
    // The edges themselves: at least two, finite, strictly ascending.
    struct Edges {
        std::vector<double> edges;
    };

    std::variant<Auto, Count, Width, Edges> rule;

    Bins(Auto a) : rule(a) {}
    Bins(Count c) : rule(c) {}
    Bins(Width w) : rule(w) {}
    Bins(Edges e) : rule(std::move(e)) {}

    // start + i * width for i = 0..count.
    static std::vector<double> width_edges(double start, double width, std::uint64_t count);
    // t * hi + (1 - t) * lo for t = i / count: the first edge is lo and the last hi exactly.
    static std::vector<double> even_edges(double lo, double hi, std::uint64_t count);
};

// Bin k holds edges[k] <= v < edges[k + 1]; the last bin also holds its upper edge.
struct Histogram {
    std::vector<double> edges;  // one more than counts, or both empty
    std::vector<std::uint64_t> counts;

    friend bool operator==(const Histogram&, const Histogram&) = default;
};

// Counts the finite values; bad Edges or Width rules stop the program (even with no values).
Histogram histogram(std::span<const double> values, const Bins& bins);
// What histogram(values, Bins::Auto) gives, for finite values kept in ascending order by an
// owner whose list only grows: the order statistics are read off the list and each bin's end
// is searched for, so the cost follows the bins, not the values. A value that is not finite
// stops the program.
Histogram auto_histogram_of_sorted(std::span<const double> sorted);

// One value per fraction (clamped to 0..1), interpolated between neighbouring order
// statistics by partial selection; reorders `values`, which must not be empty.
std::vector<double> quantiles(std::span<double> values, std::span<const double> fractions);

std::vector<double> finite_values(std::span<const double> values);

struct BinLayout {
    double start = 0.0;
    double width = 0.0;
    std::uint64_t count = 0;

    friend bool operator==(const BinLayout&, const BinLayout&) = default;
};

// Bins of width w aligned to its multiples over lo < hi, the width at least doubled until
// there are at most 10000; none when that cannot be laid out in finite numbers.
std::optional<BinLayout> bin_layout(double lo, double hi, double width);

}  // namespace vorla
