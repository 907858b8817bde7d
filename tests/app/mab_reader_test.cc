// The written .mab read back by an independent MAB2 diskette reader (a Perl
// library). Every record must come back with its header; the only lines it
// may refuse are the shapes that the rules produce although MAB2 does not
// allow them: lines of four bytes or fewer (the bare "341", a heading that
// became "710 ") and lines whose fourth byte is no letter, digit or blank
// ("501-Hinweis" from "92 -Hinweis").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/record.h"
#include "app/run_state.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

bool ReaderInstalled() {
  return std::system("perl -MCatmandu::Importer::MAB2 -e 1 >/dev/null 2>&1") ==
         0;
}

// The reader's account of `mab_file` (standard output and error).
std::string ReadBack(const std::string& mab_file) {
  const std::string command = "perl '" TRELVAN_SOURCE_DIR
                              "/tests/app/read_mab.pl' '" +
                              mab_file + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0) output += "exit status " + std::to_string(status) + "\n";
  return output;
}

std::string Line(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (std::string_view field : fields) {
    if (!line.empty()) line.push_back('\0');
    line.append(field);
  }
  return line;
}

class MabReaderTest : public ConversionTest {};

TEST_F(MabReaderTest, IndependentReaderReadsEveryRecord) {
  if (!ReaderInstalled()) GTEST_SKIP() << "Catmandu::Importer::MAB2 missing";
  RecordBuffer rb;
  ConvertLines(
      {
          Line({"00 4711", "20 Grundkurs Chemie", "40 Beispiel, Anna",
                "41 Muster, Max", "24 x", "76 2004", "77 123 S.",
                "87 ISBN 3-00-000000-0", "92 Anmerkung",
                "193 Gro\xE1" "druck"}),
          Line({"09 4711+2", "20 Band 2", "71 2.", "92 -Hinweis",
                "33 \x1F" "s.Kind\x1F" "z.Geschichte"}),
          Line({"20 Dritter", "100\x1F" "a Geschichte\x1F" "b Neuzeit"}),
          Line({"40 Ohne Titel"}),
          Line({"20 a_b", "30a CD/H\x94rspiel", "100\x1F" "a\x1F"}),
      },
      true, rb);
  EXPECT_EQ(ReadBack(FileTransName(cOutFile)),
            "REFUSED 341\n"
            "LDR 00001nM2.01000024      h\n"
            "086  g\n"
            "001 4711\n"
            "100 Beispiel, Anna\n"
            "100bMuster, Max \xAA[Hrsg.]\n"
            "331 Grundkurs Chemie\n"
            "425 2004\n"
            "433 123 S.\n"
            "501Anmerkung\n"
            "540aISBN 3-00-000000-0\n"
            "710 Gro\xE1" "druck\n"
            "REFUSED 501-Hinweis\n"
            "LDR 00002nM2.01000024      u\n"
            "010 4711+2\n"
            "331 Band 2\n"
            "403 2. Aufl.\n"
            "710 Kind / Geschichte\n"
            "LDR 00003nM2.01000024      h\n"
            "331 Dritter\n"
            "710 Geschichte; Neuzeit\n"
            "REFUSED 710 \n"
            "LDR 00005nM2.01000024      h\n"
            "331 a\xAA" "b\n"
            "700 CD/H\x94rspiel\n");
}

}  // namespace
}  // namespace trelvan
