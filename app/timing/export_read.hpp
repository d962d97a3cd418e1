#pragma once
// A chosen csTimer export read and parsed on a thread of its own, so that the window keeps
// drawing while a large file is read; its result opens the import's confirmation. The parse
// cannot stop half-way: a cancel only drops the result, and a read that goes before its end
// waits for it.

#include <atomic>
#include <expected>
#include <future>
#include <optional>
#include <string>

#include "storage/cstimer_import.hpp"
#include "vorla-app/files.hpp"

namespace tarvolen {

// The parsed export, or the line that says why there is none ("<path>: not a csTimer
// export: ...", "cannot read <path>: ...").
using ReadExport = std::expected<CsTimerExport, std::string>;

class ExportRead {
  public:
    explicit ExportRead(vorla::ChosenFile chosen);
    ExportRead(const ExportRead&) = delete;
    ExportRead& operator=(const ExportRead&) = delete;
    ~ExportRead() = default;  // the future waits for the thread

    void cancel() { cancel_ = true; }
    bool cancelled() const { return cancel_.load(); }

    // The result once the thread has ended; none while it runs.
    std::optional<ReadExport> take_result();
    // The same, waiting for the end (tests).
    ReadExport wait();

  private:
    std::atomic<bool> cancel_{false};
    std::future<ReadExport> result_;
};

}  // namespace tarvolen
