// The byte file: an open file with a current byte position.
#ifndef TRELVAN_FILEIO_TFILE_H_
#define TRELVAN_FILEIO_TFILE_H_

#include <string>
#include <string_view>

namespace trelvan {

// cName up to, not including, its first "."; the whole name when it holds
// no dot; then trimmed at both ends (ALLTRIM).
std::string NOEXT(std::string_view cName);

}  // namespace trelvan

#endif  // TRELVAN_FILEIO_TFILE_H_
