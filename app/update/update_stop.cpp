#include "app/update/update_stop.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tarvolen {

UpdateStop::UpdateStop() : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

UpdateStop::~UpdateStop() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void UpdateStop::request() {
    if (requested_.exchange(true, std::memory_order_acq_rel)) return;
    // Never read: it stays readable, so every later wait of a transfer returns at once too.
    const std::uint64_t one = 1;
    if (descriptor_ >= 0) (void)!::write(descriptor_, &one, sizeof one);
}

}  // namespace tarvolen
