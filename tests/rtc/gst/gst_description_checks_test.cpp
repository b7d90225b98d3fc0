#include "rtc/gst/gst_rtc_stack.h"

#include <gtest/gtest.h>

TEST(Placeholder, Nothing) {}
