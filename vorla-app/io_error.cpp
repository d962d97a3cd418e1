/*
 * Sorts system error codes into the few kinds callers tell apart and pairs each with its message
 * text; codes without a kind of their own become Other.
 */
#include "vorla-app/io_error.hpp"

#include <cerrno>

namespace vorla {

namespace {

IoErrorKind kind_of(int code) {
    switch (code) {
    case ENOENT: return IoErrorKind::NotFound;
    case EACCES:
    case EPERM: return IoErrorKind::PermissionDenied;
    case EEXIST: return IoErrorKind::AlreadyExists;
    case EINTR: return IoErrorKind::Interrupted;
    default: return IoErrorKind::Other;
    }
}

}  // namespace

IoError IoError::from_errno(int code) {
    return {kind_of(code), std::generic_category().message(code)};
}

IoError IoError::from_error_code(std::error_code code) {
    // Only these two categories number their errors by errno here; a value of 2 from another
    // category need not be ENOENT.
    const bool posix = code.category() == std::generic_category() || code.category() == std::system_category();
    return {posix ? kind_of(code.value()) : IoErrorKind::Other, code.message()};
}

IoError IoError::labelled(std::string_view label) const {
    std::string text(label);
    text += ": ";
    text += message;
    return {kind, std::move(text)};
}

}  // namespace vorla
