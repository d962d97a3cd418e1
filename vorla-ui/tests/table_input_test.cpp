#include <gtest/gtest.h>

#include "table_fixture.hpp"

namespace vorla::testing {
namespace {

TEST(TableInput, Placeholder) {}

}  // namespace
}  // namespace vorla::testing
