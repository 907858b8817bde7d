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

// Pushes a frame for the lifetime of the object.
class RoutineScope {
 public:
  RoutineScope(const char* name, const char* module, int line);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};

// The active routines, innermost first.
std::vector<RoutineFrame> CallStack();

}  // namespace trelvan

#define TRELVAN_ROUTINE(name) \
  ::trelvan::RoutineScope trelvan_routine_scope_(name, __FILE__, __LINE__)

#endif  // TRELVAN_RUNTIME_CALLTRACE_H_
