/*
 * Turns event times into text and checks that seconds are dropped and that month 13 gives a word,
 * not a failure.
 */
#include "win_scanner/online/event_text.h"

#include <gtest/gtest.h>

namespace kavalon::mirrow {
namespace {

TEST(EventText, ShowsAnyTimeThatTheMonitorSends) {
  EXPECT_EQ(EventTimeText({{1997, 3, 5}, {14, 7, 58}}), "05 Mar 97 - 14:07");
  EXPECT_EQ(EventTimeText({{2000, 1, 1}, {0, 5, 0}}), "01 Jan 00 - 00:05");
  EXPECT_EQ(EventTimeText({{1980, 13, 1}, {}}), "01 Error 80 - 00:00");
}

}  // namespace
}  // namespace kavalon::mirrow
