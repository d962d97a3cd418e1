#include "storage/huge_pages.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarvolen {

void advise_huge_pages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = (first + huge_page_size - 1) & ~(huge_page_size - 1);
    const std::uintptr_t end = (first + bytes) & ~(huge_page_size - 1);
    // A refusal (no transparent huge pages) leaves ordinary pages, which work as well.
    if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace tarvolen
