#pragma once
// The handle through which the app's own threads wake the event loop.

#include "vorla-app/context_handle.hpp"

namespace tarvolen {

using vorla::ContextHandle;

}  // namespace tarvolen
