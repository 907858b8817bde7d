// Taking file names and paths apart. Pure functions on byte texts; positions
// follow the text primitives (runtime/text.h). The path separator is "/".
// A colon counts as the end of a drive name ("c:kat.old"); that matters only
// for names that contain one.
#ifndef TRELVAN_UTIL_PATH_H_
#define TRELVAN_UTIL_PATH_H_

#include <string>
#include <string_view>

namespace trelvan {

// The path separator of this system.
inline constexpr std::string_view kPathSeparator = "/";

// cName up to its first dot, wherever it is: "/srv/a.b/kat_1.old" gives
// "/srv/a", ".old" gives "". Without a dot, cName.
std::string TAKEOFFEXT(std::string_view cName);

// cPath after its last separator ("" when the separator is the last byte);
// without a separator, cPath.
std::string TAKEOFFPFAD(std::string_view cPath);

// cPath before its last separator; "" without a separator or when the only
// separator is the first byte. CFILEPATH and I_FILEPATH are the same.
std::string CFILEPATH(std::string_view cPath);
std::string I_FILEPATH(std::string_view cPath);

// The file-name part, upper-cased: after the last separator when one stands
// before the last byte; otherwise after the first colon; otherwise the whole
// text. "/srv/data/" gives "/SRV/DATA/", "c:kat.old" gives "KAT.OLD".
std::string I_FILENAME(std::string_view cPath);

// cPath up to its first dot when that dot is not the first byte
// ("./kat_1.old" stays whole); otherwise cPath.
std::string I_FILENOEXT(std::string_view cPath);

// Everything after the last dot, also one in a directory name
// ("/srv/a.b/kat" gives "b/kat"); "" without a dot.
std::string I_FILEEXT(std::string_view cPath);

// The file-name part (after the last separator, else after the first colon)
// through I_FILENOEXT; not upper-cased.
std::string I_FILEBASE(std::string_view cPath);

// The drive letter and colon, upper-cased ("c:\dir" gives "C:"), when the
// first colon is the second byte; otherwise "".
std::string I_FILEDISC(std::string_view cPath);

// cPath before its first colon; "" without a colon.
std::string I_FILEDRIVE(std::string_view cPath);

// cPath without one trailing separator.
std::string I_PATHNOSLASH(std::string_view cPath);

}  // namespace trelvan

#endif  // TRELVAN_UTIL_PATH_H_
