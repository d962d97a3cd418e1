#pragma once
// The shaping library's font system: a font database for a locale, with the shaping
// objects and scratch space reused from one paragraph to the next.

#include <memory>
#include <string>

#include "vorla-ui/text/font_database.hpp"

namespace vorla::text {

struct ShapeScratch;  // text/shaping_scratch.hpp

class FontSystem {
  public:
    explicit FontSystem(std::string locale);
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    const std::string& locale() const { return locale_; }
    FontDatabase& db() { return db_; }
    const FontDatabase& db() const { return db_; }

    ShapeScratch& scratch() { return *scratch_; }
    // Zero-fills what shaping keeps of the texts it shaped: the cached words and the copies
    // of the last paragraph. For a text shaped as plain that has become a secret.
    void forget_shaped_texts();

  private:
    std::string locale_;
    FontDatabase db_;
    std::unique_ptr<ShapeScratch> scratch_;
};

}  // namespace vorla::text
