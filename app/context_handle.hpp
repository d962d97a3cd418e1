#pragma once
// The handle through which the app's own threads wake the event loop. vorla calls it Context
// for now; when it takes the name ContextHandle, this alias becomes a using-declaration of it.

#include "vorla-app/context.hpp"

namespace tarvolen {

using ContextHandle = vorla::Context;

}  // namespace tarvolen
