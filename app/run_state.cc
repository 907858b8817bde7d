/*
 * Defines the shared run state: both file names empty, lAldKind false.
 */
#include "app/run_state.h"

namespace trelvan {

std::string LOGFILE;
std::string cOutFile;
bool lAldKind = false;

}  // namespace trelvan
