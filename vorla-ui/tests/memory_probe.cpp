#include "vorla-ui/tests/memory_probe.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VORLA_PROBE_ASAN 1
#else
#define VORLA_PROBE_ASAN 0
#endif

// The scans read memory that AddressSanitizer keeps poisoned (redzones, freed blocks).
#define UNCHECKED __attribute__((no_sanitize_address))

#if VORLA_PROBE_ASAN
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace vorla::testing {

namespace {

// Everything the probe keeps lives in one private mapping that the scans skip, so that its
// own copies of the passwords are never found.
struct Fragment {
    std::uint32_t at;      // first byte in `bytes`
    std::uint32_t length;  // bytes of the shortest piece
    std::uint32_t end;     // end of the form it is a piece of, in `bytes`
};

struct Patterns {
    static constexpr std::size_t most_bytes = 16384;
    static constexpr std::size_t most_fragments = 4096;
    unsigned char bytes[most_bytes];
    std::size_t byte_count;
    Fragment fragments[most_fragments];
    std::size_t fragment_count;
    std::uint64_t first_pairs[65536 / 64];  // bit set: some fragment starts with these two bytes
    bool report;
    // Room for /proc/self/maps and for mincore's page flags.
    static constexpr std::size_t maps_bytes = 1 << 20;
    static constexpr std::size_t page_flags = 1 << 16;
    char maps[maps_bytes];
    char line[80];
    unsigned char resident[page_flags];
};

std::atomic<Patterns*> active{nullptr};
std::atomic<std::size_t> freed_count{0};

void say(const char* text) { (void)!write(2, text, strlen(text)); }

void say_number(const char* label, std::uintptr_t value) {
    char line[96];
    snprintf(line, sizeof line, "%s%#lx", label, static_cast<unsigned long>(value));
    say(line);
}

// Registers the pieces of the form just written at bytes[start, byte_count).
void add_pieces(Patterns& p, std::size_t start, std::size_t unit) {
    const std::size_t length = p.byte_count - start;
    const std::size_t piece = MemoryProbe::fragment_chars * unit;
    for (std::size_t at = 0; at + piece <= length && p.fragment_count < Patterns::most_fragments; at += unit) {
        p.fragments[p.fragment_count++] = Fragment{static_cast<std::uint32_t>(start + at),
                                                   static_cast<std::uint32_t>(piece),
                                                   static_cast<std::uint32_t>(start + length)};
        const unsigned pair = p.bytes[start + at] | p.bytes[start + at + 1] << 8;
        p.first_pairs[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
}

// The UTF-16 (little-endian) form of a UTF-8 text of the basic plane.
std::size_t utf16_of(std::string_view text, unsigned char* out, std::size_t room) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n + 2 <= room;) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = c;
        std::size_t length = 1;
        if (c >= 0xE0 && i + 2 < text.size()) {
            code = (c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            code = (c & 0x1F) << 6 | (text[i + 1] & 0x3F);
            length = 2;
        }
        out[n++] = static_cast<unsigned char>(code & 0xFF);
        out[n++] = static_cast<unsigned char>(code >> 8);
        i += length;
    }
    return n;
}

struct Span {
    const unsigned char* begin;
    const unsigned char* end;
};

// The places in [data, data + size) holding a piece, outside the allowed spans: each run of
// the password counts once, however long.
UNCHECKED std::size_t places_in(const Patterns& p, const unsigned char* data, std::size_t size,
                                const Span* allowed, std::size_t allowed_count, const char* where) {
    std::size_t found = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const unsigned pair = data[i] | data[i + 1] << 8;
        if ((p.first_pairs[pair / 64] >> (pair % 64) & 1) == 0) continue;
        for (std::size_t f = 0; f < p.fragment_count; ++f) {
            const Fragment& fragment = p.fragments[f];
            if (i + fragment.length > size) continue;
            std::size_t k = 0;
            while (k < fragment.length && data[i + k] == p.bytes[fragment.at + k]) ++k;
            if (k < fragment.length) continue;
            while (i + k < size && fragment.at + k < fragment.end && data[i + k] == p.bytes[fragment.at + k]) ++k;
            const unsigned char* at = data + i;
            bool inside = false;
            for (std::size_t a = 0; a < allowed_count && !inside; ++a)
                inside = at >= allowed[a].begin && at + k <= allowed[a].end;
            if (!inside) {
                ++found;
                if (p.report) {
                    say_number("memory probe: a piece of a password at ", reinterpret_cast<std::uintptr_t>(at));
                    say_number(" length ", k);
                    say(" in ");
                    say(where);
                    // Spelled out in the probe's own mapping: on the stack the next scan would
                    // find it.
                    char* shown = const_cast<Patterns&>(p).line;
                    std::size_t n = 0;
                    shown[n++] = ' ';
                    shown[n++] = '"';
                    for (std::size_t c = 0; c < k && n + 3 < sizeof p.line; ++c)
                        shown[n++] = at[c] >= 0x20 && at[c] < 0x7f ? static_cast<char>(at[c]) : '.';
                    shown[n++] = '"';
                    shown[n++] = '\n';
                    (void)!write(2, shown, n);
                }
            }
            i += k - 1;
            break;
        }
    }
    return found;
}

void note_freed(const void* pointer, std::size_t size) {
    Patterns* p = active.load(std::memory_order_acquire);
    if (!p || !pointer || size == 0) return;
    if (places_in(*p, static_cast<const unsigned char*>(pointer), size, nullptr, 0, "a block being freed") == 0)
        return;
    freed_count.fetch_add(1, std::memory_order_relaxed);
#if VORLA_PROBE_ASAN
    if (p->report) __sanitizer_print_stack_trace();
#endif
}

#if VORLA_PROBE_ASAN
void on_malloc(const volatile void*, std::size_t) {}

void on_free(const volatile void* pointer) {
    note_freed(const_cast<const void*>(pointer), __sanitizer_get_allocated_size(pointer));
}

// The sanitizer takes the two hooks only as a pair.
const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

// The shadow memory, which holds no program data, spans terabytes (x86-64 layout).
constexpr std::uintptr_t shadow_begin = 0x00007fff8000;
constexpr std::uintptr_t shadow_end = 0x10007fff8000;
#endif

bool skipped_mapping(std::uintptr_t begin, std::uintptr_t end, const char* path, const Patterns& p) {
    const auto own = reinterpret_cast<std::uintptr_t>(&p);
    if (begin < own + sizeof(Patterns) && own < end) return true;
#if VORLA_PROBE_ASAN
    if (begin < shadow_end && shadow_begin < end) return true;
#endif
    return strncmp(path, "[vvar", 5) == 0 || strncmp(path, "[vsyscall", 9) == 0 ||
           strncmp(path, "/dev/", 5) == 0;
}

// The resident pages of one mapping, in runs of neighbouring pages.
UNCHECKED std::size_t scan_mapping(Patterns& p, std::uintptr_t begin, std::uintptr_t end, const Span* allowed,
                                   std::size_t allowed_count, const char* path) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::size_t found = 0;
    for (std::uintptr_t chunk = begin; chunk < end;) {
        const std::uintptr_t chunk_end = chunk + std::min<std::uintptr_t>(end - chunk, Patterns::page_flags * page);
        if (mincore(reinterpret_cast<void*>(chunk), chunk_end - chunk, p.resident) != 0) {
            chunk = chunk_end;
            continue;
        }
        const std::size_t pages = (chunk_end - chunk) / page;
        for (std::size_t first = 0; first < pages;) {
            if ((p.resident[first] & 1) == 0) {
                ++first;
                continue;
            }
            std::size_t last = first;
            while (last < pages && (p.resident[last] & 1) != 0) ++last;
            found += places_in(p, reinterpret_cast<const unsigned char*>(chunk + first * page), (last - first) * page,
                               allowed, allowed_count, path);
            first = last;
        }
        chunk = chunk_end;
    }
    return found;
}

}  // namespace

MemoryProbe::MemoryProbe(std::span<const std::string_view> secrets) {
#if VORLA_PROBE_ASAN
    if (hooks_installed == 0) {
        say("memory probe: the sanitizer took no free hook\n");
        abort();
    }
#endif
    void* mapped = mmap(nullptr, sizeof(Patterns), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) abort();
    auto* p = static_cast<Patterns*>(mapped);
    const char* report = getenv("VORLA_PROBE_REPORT");
    p->report = report && *report && *report != '0';
    // Both forms are written straight into the mapping: a copy on the stack would be found.
    for (std::string_view secret : secrets) {
        const std::size_t room = Patterns::most_bytes - p->byte_count;
        if (secret.size() > room) break;
        const std::size_t utf8 = p->byte_count;
        memcpy(p->bytes + utf8, secret.data(), secret.size());
        p->byte_count += secret.size();
        add_pieces(*p, utf8, 1);
        const std::size_t utf16 = p->byte_count;
        p->byte_count += utf16_of(secret, p->bytes + utf16, Patterns::most_bytes - utf16);
        add_pieces(*p, utf16, 2);
    }
    freed_count.store(0);
    active.store(p, std::memory_order_release);
}

MemoryProbe::~MemoryProbe() {
    Patterns* p = active.exchange(nullptr);
    munmap(p, sizeof(Patterns));
}

std::string heap_text(std::string_view text) {
    std::string out;
    out.reserve(64);
    out.append(text);
    return out;
}

std::size_t MemoryProbe::freed_holding() { return freed_count.exchange(0); }

UNCHECKED std::size_t MemoryProbe::live_holding(std::span<const std::string_view> allowed) const {
    Patterns& p = *active.load();
    Span spans[256];
    std::size_t span_count = 0;
    for (std::string_view a : allowed)
        if (span_count < 256)
            spans[span_count++] = Span{reinterpret_cast<const unsigned char*>(a.data()),
                                       reinterpret_cast<const unsigned char*>(a.data() + a.size())};
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) abort();
    std::size_t length = 0;
    while (length + 1 < Patterns::maps_bytes) {
        const ssize_t got = read(maps, p.maps + length, Patterns::maps_bytes - 1 - length);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    close(maps);
    p.maps[length] = '\0';

    std::size_t found = 0;
    for (char* line = p.maps; *line;) {
        char* next = strchr(line, '\n');
        if (next) *next = '\0';
        unsigned long begin = 0;
        unsigned long end = 0;
        char perms[8] = {};
        int path_at = 0;
        if (sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, perms, &path_at) >= 3 && perms[0] == 'r' &&
            perms[1] == 'w') {
            const char* path = path_at > 0 ? line + path_at : "";
            if (!skipped_mapping(begin, end, path, p))
                found += scan_mapping(p, begin, end, spans, span_count, *path ? path : "an anonymous map");
        }
        if (!next) break;
        line = next + 1;
    }
    return found;
}

}  // namespace vorla::testing

#if VORLA_PROBE_ASAN
// Freed blocks are zero-filled (after the hook above has looked into them), so that a scan of
// memory finds only what something live holds.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=1073741824:free_fill_byte=0"; }
#else
// Without the sanitizer the C library's free is wrapped: each block is looked into, then
// zero-filled, then given back. realloc goes through it too (as malloc, copy and free),
// since the library's own would free the old block where the wrapper cannot see it.
extern "C" void __libc_free(void* pointer);
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void free(void* pointer) {
    if (!pointer) return;
    const std::size_t size = malloc_usable_size(pointer);
    vorla::testing::note_freed(pointer, size);
    explicit_bzero(pointer, size);
    __libc_free(pointer);
}

extern "C" void* realloc(void* pointer, std::size_t size) {
    if (!pointer) return __libc_malloc(size);
    if (size == 0) {
        free(pointer);
        return nullptr;
    }
    void* moved = __libc_malloc(size);
    if (!moved) return nullptr;
    memcpy(moved, pointer, std::min(size, malloc_usable_size(pointer)));
    free(pointer);
    return moved;
}

extern "C" void* reallocarray(void* pointer, std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    return realloc(pointer, total);
}
#endif
