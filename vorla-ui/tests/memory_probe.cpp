#include "vorla-ui/tests/memory_probe.hpp"

#include <string.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace vorla::testing {

namespace {

// Each block starts with this header; the caller gets the bytes after it, still aligned for
// any fundamental type.
struct alignas(std::max_align_t) Block {
    Block* prev;
    Block* next;
    std::size_t size;
};

std::mutex& list_mutex() {
    static std::mutex mutex;
    return mutex;
}
Block* live_head = nullptr;

// The probe's patterns live outside the replaced heap (the probe copies them with malloc).
struct Patterns {
    char* bytes = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>>* spans = nullptr;
};
Patterns* active = nullptr;
std::size_t freed_count = 0;

bool holds_pattern(const Block* block) {
    if (!active) return false;
    const char* data = reinterpret_cast<const char*>(block + 1);
    for (const auto& [at, length] : *active->spans)
        if (length > 0 && memmem(data, block->size, active->bytes + at, length) != nullptr) return true;
    return false;
}

void* allocate(std::size_t size) {
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!block) throw std::bad_alloc();
    const std::lock_guard lock(list_mutex());
    block->prev = nullptr;
    block->next = live_head;
    block->size = size;
    if (live_head) live_head->prev = block;
    live_head = block;
    return block + 1;
}

void release(void* pointer) {
    if (!pointer) return;
    Block* block = static_cast<Block*>(pointer) - 1;
    {
        const std::lock_guard lock(list_mutex());
        if (block->prev) block->prev->next = block->next;
        else live_head = block->next;
        if (block->next) block->next->prev = block->prev;
        if (holds_pattern(block)) ++freed_count;
    }
    std::free(block);
}

}  // namespace

MemoryProbe::MemoryProbe(std::span<const std::string_view> patterns) {
    std::size_t total = 0;
    for (std::string_view p : patterns) total += p.size();
    auto* made = static_cast<Patterns*>(std::malloc(sizeof(Patterns)));
    made->bytes = static_cast<char*>(std::malloc(total + 1));
    // The span list is the one heap object of the probe; it never holds a pattern's bytes.
    made->spans = new std::vector<std::pair<std::size_t, std::size_t>>();
    std::size_t at = 0;
    for (std::string_view p : patterns) {
        memcpy(made->bytes + at, p.data(), p.size());
        made->spans->emplace_back(at, p.size());
        at += p.size();
    }
    const std::lock_guard lock(list_mutex());
    active = made;
    freed_count = 0;
}

MemoryProbe::~MemoryProbe() {
    Patterns* made = nullptr;
    {
        const std::lock_guard lock(list_mutex());
        made = active;
        active = nullptr;
    }
    delete made->spans;
    std::free(made->bytes);
    std::free(made);
}

std::size_t MemoryProbe::freed_holding() {
    const std::lock_guard lock(list_mutex());
    const std::size_t found = freed_count;
    freed_count = 0;
    return found;
}

std::size_t MemoryProbe::live_holding(std::span<const void* const> allowed) const {
    const std::lock_guard lock(list_mutex());
    std::size_t found = 0;
    for (const Block* block = live_head; block; block = block->next) {
        const char* data = reinterpret_cast<const char*>(block + 1);
        bool allowed_block = false;
        for (const void* p : allowed)
            allowed_block = allowed_block || (static_cast<const char*>(p) >= data &&
                                              static_cast<const char*>(p) < data + block->size);
        if (!allowed_block && holds_pattern(block)) ++found;
    }
    return found;
}

}  // namespace vorla::testing

void* operator new(std::size_t size) { return vorla::testing::allocate(size); }
void* operator new[](std::size_t size) { return vorla::testing::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vorla::testing::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vorla::testing::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { vorla::testing::release(pointer); }
void operator delete[](void* pointer) noexcept { vorla::testing::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { vorla::testing::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { vorla::testing::release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { vorla::testing::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { vorla::testing::release(pointer); }
