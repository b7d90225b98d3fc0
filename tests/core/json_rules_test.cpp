#include "core/json.h"

#include <gtest/gtest.h>

using namespace quorvane;

TEST(JsonRules, Placeholder) { EXPECT_EQ(read::integer(Json{{"n", 2.9}}, "n"), 2); }
