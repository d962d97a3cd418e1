// Touch: dispatch of fingers, pans, taps, long presses, flings, gestures and selection handles.

#include <gtest/gtest.h>

#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/ui/touch_state.hpp"

namespace vorla::testing {
namespace {

TEST(Touch, UnknownFingerIsUnhandled) {
    InputWindow w;
    w.lay_out();
    EXPECT_TRUE(w.ui.handle_touch(7, 10, 10, 2, std::nullopt));
}

}  // namespace
}  // namespace vorla::testing
