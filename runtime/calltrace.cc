/*
 * Defines each thread's fixed routine stack and copies its recorded frames out, innermost first.
 */
#include "runtime/calltrace.h"

namespace trelvan {

namespace internal {

thread_local RoutineFrame routine_frames[kMaxRoutineDepth];
thread_local int routine_depth = 0;

}  // namespace internal

std::vector<RoutineFrame> CallStack() {
  std::vector<RoutineFrame> stack;
  using internal::kMaxRoutineDepth;
  using internal::routine_depth;
  // Depth passes 64 when deeper frames were only counted; only stored frames are copied.
  for (int i = (routine_depth < kMaxRoutineDepth ? routine_depth : kMaxRoutineDepth) - 1; i >= 0;
       --i) {
    stack.push_back(internal::routine_frames[i]);
  }
  return stack;
}

}  // namespace trelvan
