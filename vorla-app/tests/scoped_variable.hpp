/*
 * Remembers the variable's earlier value on construction and puts it back when the scope ends.
 */
#pragma once
// An environment variable set (or unset, for none) for one test, restored afterwards.

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vorla::testing {

class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the pointer from getenv may no longer be valid after the setenv
        // that follows.
        if (const char* was = std::getenv(name)) before_ = was;
        set(value);
    }
    ~ScopedVariable() { set(before_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> before_;
};

}  // namespace vorla::testing
