#pragma once
// Key pairs and signatures made by the minisign program itself, so that the verifier is
// tested against the real format rather than against our own idea of it. Each key pair lives
// in a temporary folder that goes with it.

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvolen::testing {

// A temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

class MinisignKeyPair {
  public:
    MinisignKeyPair();  // minisign -G -W

    // The public-key file's text.
    const std::string& public_key() const { return public_key_; }

    // The text of the signature file over `bytes` (minisign -S, or -S -l for the legacy kind).
    std::string sign(std::string_view bytes, bool legacy = false,
                     const std::string& trusted_comment = "timestamp:0") const;

  private:
    TempFolder folder_;
    std::string public_key_;
};

}  // namespace tarvolen::testing
