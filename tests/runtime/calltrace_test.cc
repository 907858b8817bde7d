#include "runtime/calltrace.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace trelvan
