#include "util/path.h"

#include <string>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

using PathFn = std::string (*)(std::string_view);

struct Case {
  const char* function;
  PathFn fn;
  std::string in;
  std::string want;
};

void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->function) + "(\"" + c->in + "\")");
    EXPECT_EQ(c->want, c->fn(c->in));
  }
}

TEST(Path, ExtensionsAndDirectories) {
  const Case cases[] = {
      // TAKEOFFEXT: the first dot anywhere, also the first byte.
      {"TAKEOFFEXT", TAKEOFFEXT, "kat_1.old", "kat_1"},
      {"TAKEOFFEXT", TAKEOFFEXT, "/srv/a.b/kat_1.old", "/srv/a"},
      {"TAKEOFFEXT", TAKEOFFEXT, ".old", ""},
      {"TAKEOFFEXT", TAKEOFFEXT, "kat", "kat"},
      // TAKEOFFPFAD: after the last separator.
      {"TAKEOFFPFAD", TAKEOFFPFAD, "/srv/data/kat_1.old", "kat_1.old"},
      {"TAKEOFFPFAD", TAKEOFFPFAD, "/srv/data/", ""},
      {"TAKEOFFPFAD", TAKEOFFPFAD, "kat_1.old", "kat_1.old"},
      // I_FILEPATH and CFILEPATH: before the last separator.
      {"I_FILEPATH", I_FILEPATH, "/srv/data/kat_1.old", "/srv/data"},
      {"I_FILEPATH", I_FILEPATH, "/kat_1.old", ""},
      {"I_FILEPATH", I_FILEPATH, "kat_1.old", ""},
      {"I_FILEPATH", I_FILEPATH, "/srv/data/", "/srv/data"},
      {"CFILEPATH", CFILEPATH, "/srv/data/kat_1.old", "/srv/data"},
      {"CFILEPATH", CFILEPATH, "/kat_1.old", ""},
      {"CFILEPATH", CFILEPATH, "kat_1.old", ""},
      {"CFILEPATH", CFILEPATH, "/srv/data/", "/srv/data"},
      // I_FILENOEXT: the first dot unless it is the first byte.
      {"I_FILENOEXT", I_FILENOEXT, "/srv/data/kat_1.old", "/srv/data/kat_1"},
      {"I_FILENOEXT", I_FILENOEXT, "./kat_1.old", "./kat_1.old"},
      {"I_FILENOEXT", I_FILENOEXT, "/srv/a.b/kat_1.old", "/srv/a"},
      {"I_FILENOEXT", I_FILENOEXT, "kat", "kat"},
      // I_FILEEXT: after the last dot anywhere.
      {"I_FILEEXT", I_FILEEXT, "kat_1.old", "old"},
      {"I_FILEEXT", I_FILEEXT, "kat.", ""},
      {"I_FILEEXT", I_FILEEXT, "kat", ""},
      {"I_FILEEXT", I_FILEEXT, "/srv/a.b/kat", "b/kat"},
      // I_PATHNOSLASH: at most one separator.
      {"I_PATHNOSLASH", I_PATHNOSLASH, "/srv/data/", "/srv/data"},
      {"I_PATHNOSLASH", I_PATHNOSLASH, "/srv/data//", "/srv/data/"},
      {"I_PATHNOSLASH", I_PATHNOSLASH, "/", ""},
      {"I_PATHNOSLASH", I_PATHNOSLASH, "", ""},
      {"I_PATHNOSLASH", I_PATHNOSLASH, "/srv", "/srv"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(Path, NamesAndDrives) {
  const Case cases[] = {
      // I_FILENAME: after the last separator, else after the first colon;
      // upper-cased.
      {"I_FILENAME", I_FILENAME, "/srv/data/kat_1.old", "KAT_1.OLD"},
      {"I_FILENAME", I_FILENAME, "kat_1.old", "KAT_1.OLD"},
      {"I_FILENAME", I_FILENAME, "/srv/data/", "/SRV/DATA/"},
      {"I_FILENAME", I_FILENAME, "c:kat.old", "KAT.OLD"},
      {"I_FILENAME", I_FILENAME, "", ""},
      {"I_FILENAME", I_FILENAME, "/srv/k\xE4t.old", "K\xE4T.OLD"},
      // I_FILEBASE: the name part without extension, case kept.
      {"I_FILEBASE", I_FILEBASE, "/srv/data/kat_1.old", "kat_1"},
      {"I_FILEBASE", I_FILEBASE, "c:kat.old", "kat"},
      {"I_FILEBASE", I_FILEBASE, "/srv/data/", ""},
      {"I_FILEBASE", I_FILEBASE, "Kat.Old", "Kat"},
      // I_FILEDISC and I_FILEDRIVE.
      {"I_FILEDISC", I_FILEDISC, "c:\\dir", "C:"},
      {"I_FILEDISC", I_FILEDISC, "dir:x", ""},
      {"I_FILEDISC", I_FILEDISC, "x", ""},
      {"I_FILEDRIVE", I_FILEDRIVE, "c:\\dir", "c"},
      {"I_FILEDRIVE", I_FILEDRIVE, ":x", ""},
      {"I_FILEDRIVE", I_FILEDRIVE, "x", ""},
      {"I_FILEDRIVE", I_FILEDRIVE, "dir:x", "dir"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace trelvan
