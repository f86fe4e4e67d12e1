#include <gtest/gtest.h>
#include "line_store.h"
TEST(LineStore, Placeholder) { tmk::TLineStore s; EXPECT_EQ(s.Count(), 0); }
