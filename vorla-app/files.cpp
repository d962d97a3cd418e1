/*
 * Opens files by path, reads them through a buffer or whole, and hands out replacements for
 * writing them. A ChosenFile pairs a display name with a shared AppFile; read_file_to_end asks
 * that file for a FileReader, drains it and checks the text. Bytes between begin_ and end_ have
 * been read from the descriptor but not yet handed out, so both ways of reading serve them first.
 */
#include "vorla-app/files.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vorla-app/utf8_text.hpp"

namespace vorla {

FileReader::FileReader(FileHandle file)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(buffer_size)) {}

std::expected<std::size_t, IoError> FileReader::read(char* out, std::size_t size) {
    if (begin_ == end_) {
        // Nothing is buffered here, so a request of 8192 bytes or more can skip the copy; a
        // smaller one fills the buffer first.
        if (size >= buffer_size) return file_.read(out, size);
        const auto got = file_.read(buffer_.get(), buffer_size);
        if (!got) return got;
        begin_ = 0;
        end_ = *got;
    }
    const std::size_t taken = std::min(size, end_ - begin_);
    std::memcpy(out, buffer_.get() + begin_, taken);
    begin_ += taken;
    return taken;
}

std::expected<void, IoError> FileReader::read_to_end(std::string& out) {
    out.append(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_ = 0;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + buffer_size);
        const auto got = file_.read(out.data() + at, buffer_size);
        // Cuts off what was not filled, also on failure: 10 bytes grow to 8202, and a read of 300
        // leaves 310.
        out.resize(at + (got ? *got : 0));
        if (!got) return std::unexpected(got.error());
        if (*got == 0) return {};
    }
}

PathFile::PathFile(std::filesystem::path path) : path_(std::move(path)), utf8_(is_valid_utf8(path_.native())) {}

std::string PathFile::describe() const { return "PathFile " + path_text(); }

std::string PathFile::path_text() const { return utf8_ ? path_.native() : lossy_utf8(path_.native()); }

std::expected<FileReader, IoError> PathFile::open_for_reading() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno).labelled(path_text()));
    return FileReader(FileHandle(fd));
}

std::expected<Replacement, IoError> PathFile::replace() const {
    auto replacement = Replacement::create(path_);
    if (!replacement) return std::unexpected(replacement.error().labelled(path_text()));
    // Failures of create are labelled above; this label is for those of finish.
    replacement->label_errors(path_text());
    return replacement;
}

std::unique_ptr<AppFile> PathFile::clone() const { return std::make_unique<PathFile>(*this); }

std::expected<ChosenFile, IoError> PathFile::open_existing(const std::filesystem::path& path) {
    std::error_code failed;
    // A missing file is no error to exists, so an error here means that it could not tell.
    const bool exists = std::filesystem::exists(path, failed);
    if (failed) return std::unexpected(IoError::from_error_code(failed));
    // Qualified because the member path_text hides the free function.
    if (!exists) return std::unexpected(IoError{IoErrorKind::NotFound, vorla::path_text(path) + " is not there any more"});
    return ChosenFile::from_path(path);
}

ChosenFile ChosenFile::from_path(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return {path_text(name.empty() ? path : name), std::make_shared<PathFile>(path)};
}

std::expected<std::string, IoError> read_file_to_end(const ChosenFile& chosen) {
    auto reader = chosen.file->open_for_reading();
    if (!reader) return std::unexpected(std::move(reader.error()));
    std::string text;
    if (auto read = reader->read_to_end(text); !read) return std::unexpected(std::move(read.error()));
    // Checked on the whole text, since a character may straddle two reads.
    if (!is_valid_utf8(text)) return std::unexpected(IoError{IoErrorKind::InvalidData, "stream did not contain valid UTF-8"});
    return text;
}

}  // namespace vorla
