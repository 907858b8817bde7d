// Converting ahead: with pieces of any size converted by the second thread
// and written out by the run, the program writes the same bytes, shows the
// same screen and stops at the same line as when it converts every line
// itself (TRELVAN_AHEAD_BYTES=0). The piece size is set small, so that the
// pieces begin and end at every kind of place: inside a line, on its CR
// LF, right behind it, in runs of empty lines.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kCrLf = "\r\n";
const std::string kNul(1, '\0');
const std::string kEscape = "\x1B";
const std::string kBenchData = std::string(TRELVAN_SOURCE_DIR) + "/tests/data/bench_small/";

using Files = std::map<std::string, std::string>;

struct Outcome {
  Files written;  // every file in the directory that is not an input
  std::vector<std::string> screen_at_prompt;
  std::vector<std::string> final_screen;
};

// Converts `inputs` in a fresh directory with pieces of `piece_bytes`
// (0: no converting ahead), the keys `typed` typed ahead.
Outcome Convert(const Files& inputs, long long piece_bytes, const std::string& typed = "") {
  ScopedTempDir dir;
  for (const auto& [name, bytes] : inputs) WriteFile(dir.File(name), bytes);
  PtyRun run = TrelvanRun(dir.path());
  run.env.emplace_back("TRELVAN_AHEAD_BYTES", std::to_string(piece_bytes));
  run.typed_ahead = typed;
  run.timeout_seconds = 240;
  const PtyResult r = RunInPty(run);
  Outcome outcome;
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.prompt_seen);
  for (const std::string& name : ListDir(dir.path())) {
    if (inputs.count(name) == 0) outcome.written[name] = ReadFile(dir.File(name));
  }
  outcome.screen_at_prompt = r.screen_at_prompt;
  outcome.final_screen = r.final_screen;
  return outcome;
}

// Equal bytes; else where they first differ, with some bytes around (the
// files run to megabytes: a full diff of them would not end).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t from = at < 80 ? 0 : at - 80;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
         << at << ":\n  actual:   " << ::testing::PrintToString(actual.substr(from, 160))
         << "\n  expected: " << ::testing::PrintToString(expected.substr(from, 160));
}

void ExpectSame(const Outcome& ahead, const Outcome& alone) {
  ASSERT_EQ(ahead.written.size(), alone.written.size());
  for (const auto& [name, bytes] : alone.written) {
    SCOPED_TRACE(name);
    ASSERT_EQ(ahead.written.count(name), 1u);
    EXPECT_TRUE(SameBytes(ahead.written.at(name), bytes));
  }
  EXPECT_EQ(ahead.screen_at_prompt, alone.screen_at_prompt);
  EXPECT_EQ(ahead.final_screen, alone.final_screen);
}

// The benchmark's small corpus (some 400 records of every field kind per
// input): the recorded bytes, with pieces from a few bytes to several
// dozen lines.
TEST(Ahead, SmallCorpusWritesTheRecordedBytes) {
  const Files inputs = {{"cat_0001.ald", ReadFile(kBenchData + "cat_0001.ald")},
                        {"kat_0001.old", ReadFile(kBenchData + "kat_0001.old")}};
  ASSERT_GT(inputs.at("cat_0001.ald").size(), 50000u);
  const Outcome alone = Convert(inputs, 0);
  for (const std::string name : {"cat_0001.mab", "cat_0001.log", "kat_0001.mab", "kat_0001.log"}) {
    ASSERT_EQ(alone.written.count(name), 1u) << name;
    EXPECT_TRUE(SameBytes(alone.written.at(name), ReadFile(kBenchData + name))) << name;
  }
  for (const long long piece : {61LL, 700LL, 8192LL}) {
    SCOPED_TRACE(piece);
    ExpectSame(Convert(inputs, piece), alone);
  }
}

// Lines that leave something for the next line: a sub-record line whose
// only field is dropped (its status goes to the next record), a line
// without fields, empty lines, notes, records without title, a line longer
// than 5120 bytes, and a last line without line end. Every piece size up to
// a few lines puts a piece boundary in front of each of them somewhere.
TEST(Ahead, LinesThatCarryOverToTheNextLine) {
  std::string ald;
  std::string old;
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    ald += "00 " + n + kNul + "20 Titel " + n + kNul + "99 nirgends" + kCrLf;
    ald += "99 *EKZ- (u) nur Untersatz" + kCrLf;
    ald += "20 Titel nach Untersatz " + n + "\x02" "20 Band" + kCrLf;
    ald += kCrLf + kCrLf;
    ald += "40 Autor ohne Titel " + n + kCrLf;
    ald += "20 Lang" + kNul + "40 " + std::string(6000 + static_cast<size_t>(i), 'x') + kCrLf;
    old += "315 Titel " + n + kNul + "999 nicht angenommen" + kCrLf;
    old += "999 *EKZ- (y) nur Untersatz" + kCrLf + kCrLf;
    old += "100 Autor ohne Titel" + kNul + "010 Teil" + kCrLf;
  }
  ald += "20 Letzte Zeile ohne Zeilenende";
  old += "315 Letzte Zeile ohne Zeilenende";
  const Files inputs = {{"cat_1.ald", ald}, {"kat_1.old", old}};
  const Outcome alone = Convert(inputs, 0);
  ASSERT_NE(alone.written.at("cat_1.log").find(" (u) "), std::string::npos);
  for (long long piece = 1; piece <= 90; piece += (piece < 12 ? 1 : 13)) {
    SCOPED_TRACE(piece);
    ExpectSame(Convert(inputs, piece), alone);
  }
}

// Escape stops after the line in hand and its record is still written,
// wherever the line lies in the pieces.
TEST(Ahead, EscapeStopsAfterTheSameLine) {
  std::string ald;
  for (int i = 1; i <= 12; ++i) ald += "20 Titel " + std::to_string(i) + kCrLf;
  const Files inputs = {{"cat_1.ald", ald}, {"kat_2.old", "315 Titel" + kCrLf}};
  for (const int before : {0, 1, 2, 4, 7, 11}) {
    const std::string keys = std::string(static_cast<size_t>(before), 'a') + kEscape;
    SCOPED_TRACE(before);
    const Outcome alone = Convert(inputs, 0, keys);
    ASSERT_EQ(alone.written.count("kat_2.mab"), 0u);
    for (const long long piece : {5LL, 13LL, 27LL}) {
      SCOPED_TRACE(piece);
      ExpectSame(Convert(inputs, piece, keys), alone);
    }
  }
}

// The record numbers run on from piece to piece and start again at 1
// after 99999, also inside a piece converted ahead.
TEST(Ahead, RecordNumbersRunOnAcrossTheWrap) {
  std::string ald;
  ald.reserve(100200 * 12);
  for (int i = 0; i < 100200; ++i) {
    ald += (i % 1000 == 7 ? "99 nirgends" : "20 T" + std::to_string(i % 10)) + kCrLf;
  }
  const Files inputs = {{"cat_1.ald", ald}};
  const Outcome alone = Convert(inputs, 0);
  const std::string& mab = alone.written.at("cat_1.mab");
  ASSERT_NE(mab.find("### 99999n"), std::string::npos);
  ASSERT_NE(mab.find("### 00001n", 10), std::string::npos);
  ExpectSame(Convert(inputs, 4099), alone);
}

}  // namespace
}  // namespace trelvan::testing
