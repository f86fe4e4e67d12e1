/*
 * Assembles an empty source through a whole run.
 */
#include <gtest/gtest.h>

#include "harness.h"

using tmktest::Assemble;

TEST(Smoke, EmptySourceRunsTwoPassesWithoutErrors) {
    auto r = Assemble("");
    EXPECT_EQ(r.errors, 0);
    // The count stands at 3 after two passes.
    EXPECT_EQ(r.passes, 3);
}
