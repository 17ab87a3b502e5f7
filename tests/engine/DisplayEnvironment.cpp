// The program starts SDL before anything else uses it (start-up property, then
// SDL, then the MMX flag). The tests do the same once, before the first test,
// so that the order in which tests run cannot decide whether the display
// opens or which blit forms the MMX flag selects.
#include <gtest/gtest.h>

#include "support/SDLSupport.h"

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(testsupport::startDisplay()); }
};

[[maybe_unused]] ::testing::Environment* const display =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace
