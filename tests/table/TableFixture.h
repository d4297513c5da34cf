#pragma once

#include <gtest/gtest.h>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Types.h"

namespace table_test {

// The real generated sheets and font on a phone-shaped screen, with fresh
// singletons: the layout, the settings record and the model.
class TableTest : public ::testing::Test {
protected:
    explicit TableTest(engine::Size frameSize = {1080, 1920});
    void SetUp() override;
    void TearDown() override;

    // Whole frames of `dt`, as the engine would run them.
    void frames(int count, float dt = 0.05f);

    engine::headless::Harness harness;
};

engine::headless::Harness::Options harnessOptions(engine::Size frameSize);

}  // namespace table_test

#define EXPECT_POINT_NEAR(actual, expected)                \
    do {                                                   \
        const engine::Vec2 a_ = (actual), e_ = (expected); \
        EXPECT_NEAR(a_.x, e_.x, 1e-3) << #actual << " x";  \
        EXPECT_NEAR(a_.y, e_.y, 1e-3) << #actual << " y";  \
    } while (0)
