#pragma once
// Overloaded: one visitor for std::visit made of several lambdas. The deduction guide is
// spelled out, as clang 16 deduces no aggregate template without it.

namespace vorla {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace vorla
