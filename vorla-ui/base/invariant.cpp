/*
 * Ends the process after writing the failed rule, which need not be null-terminated.
 */
#include "vorla-ui/base/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace vorla {

void broken_invariant(std::string_view rule) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(rule.size()), rule.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vorla
