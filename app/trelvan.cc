#include "app/trelvan.h"

#include "runtime/exit_status.h"

namespace trelvan {

int RunProgram(int /*argc*/, char** /*argv*/) { return kExitOk; }

}  // namespace trelvan
