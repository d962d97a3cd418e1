#include <gtest/gtest.h>

#include "app/tests/trainer_view_fixture.hpp"

namespace tarvolen {
namespace {

using namespace testing;

struct CasesPanelFixture : TrainerViewFixture {};

}  // namespace
}  // namespace tarvolen
