#include "fileio/tfile.h"

#include "runtime/text.h"

namespace trelvan {

std::string NOEXT(std::string_view cName) {
  const long long dot = AT(".", cName);
  return ALLTRIM(dot > 0 ? LEFT(cName, dot - 1) : std::string(cName));
}

}  // namespace trelvan
