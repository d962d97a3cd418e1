#pragma once
// The font system of one window, shared by reference count between its Ui objects and
// guarded by one lock. All access to its content goes through a FontSystemGuard.

#include <memory>
#include <mutex>

namespace vorla {

// The font database, registered families, emoji family and revision; the text engine
// defines it.
struct FontContent;

class FontSystemGuard;

// A cheap, copyable shared handle; the last copy frees the font system.
class Fonts {
public:
    // A font system with no fonts loaded.
    Fonts();

    // Takes the font lock for the calling thread. A second lock on a thread that already
    // holds one stops the program.
    FontSystemGuard lock() const;

    bool same_as(const Fonts& other) const { return shared_ == other.shared_; }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Exclusive access to one Fonts' content for the thread that took it.
class FontSystemGuard {
public:
    FontSystemGuard(FontSystemGuard&& other) noexcept;
    FontSystemGuard& operator=(FontSystemGuard&&) = delete;
    FontSystemGuard(const FontSystemGuard&) = delete;
    ~FontSystemGuard();

    FontContent& content() const { return *content_; }

    // Clears the thread's font flag and unlocks; the guard is empty afterwards.
    void release();

private:
    friend class Fonts;
    FontSystemGuard(std::unique_lock<std::mutex> lock, FontContent* content);

    std::unique_lock<std::mutex> lock_;
    FontContent* content_;
};

}  // namespace vorla
