// A light record of which routine is running, with its callers: the
// cancellation message and the run-time error report name them.
//
//   void XWRITE(...) {
//     TRELVAN_ROUTINE("XWRITE");
//     ...
//   }
#ifndef TRELVAN_RUNTIME_CALLTRACE_H_
#define TRELVAN_RUNTIME_CALLTRACE_H_

#include <vector>

namespace trelvan {

struct RoutineFrame {
  const char* name;    // routine name, such as "MAIN"
  const char* module;  // source file
  int line;            // source line where the routine was entered
};

namespace internal {

// A fixed-size stack: pushing and popping cost next to nothing per call
// (routines run once per field), and the record stays readable from a
// signal handler. Frames deeper than kMaxRoutineDepth are counted only.
// Every thread keeps its own record; a report names the routines of the
// thread that raised it.
inline constexpr int kMaxRoutineDepth = 64;
extern thread_local RoutineFrame routine_frames[kMaxRoutineDepth];
extern thread_local int routine_depth;

}  // namespace internal

// Pushes a frame for the lifetime of the object.
class RoutineScope {
 public:
  RoutineScope(const char* name, const char* module, int line) {
    if (internal::routine_depth < internal::kMaxRoutineDepth) {
      internal::routine_frames[internal::routine_depth] = RoutineFrame{name, module, line};
    }
    ++internal::routine_depth;
  }
  ~RoutineScope() { --internal::routine_depth; }
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};

// The active routines of the calling thread, innermost first.
std::vector<RoutineFrame> CallStack();

}  // namespace trelvan

#define TRELVAN_ROUTINE(name) \
  ::trelvan::RoutineScope trelvan_routine_scope_(name, __FILE__, __LINE__)

#endif  // TRELVAN_RUNTIME_CALLTRACE_H_
