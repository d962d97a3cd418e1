#include "vorla-ui/fonts.hpp"

#include "vorla-ui/invariant.hpp"

namespace vorla {

struct FontContent {};

struct Fonts::Shared {
    std::mutex mutex;
    FontContent content;
};

namespace {
// Set while this thread holds a font lock, whichever Fonts it belongs to.
thread_local bool thread_holds_fonts = false;
}  // namespace

Fonts::Fonts() : shared_(std::make_shared<Shared>()) {}

FontSystemGuard Fonts::lock() const {
    if (thread_holds_fonts)
        broken_invariant("the fonts were locked twice on one thread; drop a font system guard first");
    thread_holds_fonts = true;
    return FontSystemGuard(std::unique_lock(shared_->mutex), &shared_->content);
}

FontSystemGuard::FontSystemGuard(std::unique_lock<std::mutex> lock, FontContent* content)
    : lock_(std::move(lock)), content_(content) {}

FontSystemGuard::FontSystemGuard(FontSystemGuard&& other) noexcept
    : lock_(std::move(other.lock_)), content_(other.content_) {
    other.content_ = nullptr;
}

FontSystemGuard::~FontSystemGuard() { release(); }

void FontSystemGuard::release() {
    if (!lock_.owns_lock()) return;
    thread_holds_fonts = false;
    lock_.unlock();
    content_ = nullptr;
}

}  // namespace vorla
