#include "runtime/calltrace.h"

namespace trelvan {

namespace {

// A fixed-size stack: pushing and popping cost nothing per call, and the
// record stays readable from a signal handler.
constexpr int kMaxDepth = 64;
RoutineFrame frames[kMaxDepth];
int depth = 0;

}  // namespace

RoutineScope::RoutineScope(const char* name, const char* module, int line) {
  if (depth < kMaxDepth) frames[depth] = RoutineFrame{name, module, line};
  ++depth;
}

RoutineScope::~RoutineScope() { --depth; }

std::vector<RoutineFrame> CallStack() {
  std::vector<RoutineFrame> stack;
  for (int i = (depth < kMaxDepth ? depth : kMaxDepth) - 1; i >= 0; --i) {
    stack.push_back(frames[i]);
  }
  return stack;
}

}  // namespace trelvan
