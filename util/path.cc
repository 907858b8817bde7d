/*
 * Splits file paths into directory, name, extension and drive parts from the one-based positions
 * that AT and RAT return, 0 meaning not found. The functions share no state; two helpers find the
 * last separator and the first colon.
 */
#include "util/path.h"

#include "runtime/text.h"

namespace trelvan {

namespace {

long long LastSep(std::string_view cPath) { return RAT(kPathSeparator, cPath); }
long long FirstColon(std::string_view cPath) { return AT(":", cPath); }

}  // namespace

std::string TAKEOFFEXT(std::string_view cName) {
  const long long n = AT(".", cName);
  return n > 0 ? LEFT(cName, n - 1) : std::string(cName);
}

std::string TAKEOFFPFAD(std::string_view cPath) {
  const long long n = LastSep(cPath);
  // Taking LEN - n bytes from n + 1 gives the rest of the text: "/a/b" has n 3 and gives "b".
  return n > 0 ? SUBSTR(cPath, n + 1, LEN(cPath) - n) : std::string(cPath);
}

std::string CFILEPATH(std::string_view cPath) {
  const long long n = LastSep(cPath);
  return n > 0 ? LEFT(cPath, n - 1) : std::string();
}

std::string I_FILEPATH(std::string_view cPath) { return CFILEPATH(cPath); }

std::string I_FILENAME(std::string_view cPath) {
  const long long len = LEN(cPath);
  long long n = LastSep(cPath);
  // A separator as the last byte fails n < len, so "/srv/data/" falls through to the colon test
  // and, without a colon, comes back whole.
  if (n > 0 && n < len) return UPPER(RIGHT(cPath, len - n));
  n = FirstColon(cPath);
  if (n > 0) return UPPER(RIGHT(cPath, len - n));
  return UPPER(cPath);
}

std::string I_FILENOEXT(std::string_view cPath) {
  const long long n = AT(".", cPath);
  return n > 1 ? LEFT(cPath, n - 1) : std::string(cPath);
}

std::string I_FILEEXT(std::string_view cPath) {
  const long long n = RAT(".", cPath);
  return n > 0 ? SUBSTR(cPath, n + 1) : std::string();
}

std::string I_FILEBASE(std::string_view cPath) {
  long long n = LastSep(cPath);
  // n <= 0 means no separator, so the first colon marks where the name starts instead.
  if (n <= 0) n = FirstColon(cPath);
  const std::string base = n > 0 ? SUBSTR(cPath, n + 1) : std::string(cPath);
  return I_FILENOEXT(base);
}

std::string I_FILEDISC(std::string_view cPath) {
  return FirstColon(cPath) == 2 ? UPPER(LEFT(cPath, 2)) : std::string();
}

std::string I_FILEDRIVE(std::string_view cPath) {
  const long long n = FirstColon(cPath);
  return n > 0 ? SUBSTR(cPath, 1, n - 1) : std::string();
}

std::string I_PATHNOSLASH(std::string_view cPath) {
  if (TextIdentical(RIGHT(cPath, 1), kPathSeparator)) {
    return SUBSTR(cPath, 1, LEN(cPath) - 1);
  }
  return std::string(cPath);
}

}  // namespace trelvan
