#include "runtime/calltrace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace trelvan {
namespace {

void Inner(std::vector<RoutineFrame>* seen) {
  TRELVAN_ROUTINE("INNER");
  *seen = CallStack();
}

TEST(CallTrace, InnermostRoutineFirstAndPoppedOnReturn) {
  std::vector<RoutineFrame> seen;
  {
    TRELVAN_ROUTINE("OUTER");
    Inner(&seen);
    ASSERT_EQ(CallStack().size(), 1u);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(std::string(seen[0].name), "INNER");
  EXPECT_EQ(std::string(seen[1].name), "OUTER");
  EXPECT_TRUE(CallStack().empty());
}

// A thread has its own record: it sees neither the routines of the thread
// that started it nor leaves its own behind there.
TEST(CallTrace, EveryThreadHasItsOwnRecord) {
  TRELVAN_ROUTINE("MAIN");
  std::vector<RoutineFrame> seen_there;
  size_t depth_there_before = 99;
  std::thread other([&] {
    depth_there_before = CallStack().size();
    Inner(&seen_there);
  });
  other.join();
  EXPECT_EQ(depth_there_before, 0u);
  ASSERT_EQ(seen_there.size(), 1u);
  EXPECT_EQ(std::string(seen_there[0].name), "INNER");
  const std::vector<RoutineFrame> here = CallStack();
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(std::string(here[0].name), "MAIN");
}

}  // namespace
}  // namespace trelvan
