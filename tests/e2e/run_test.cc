// The conversion run end to end: the real program in a pseudo-terminal,
// its log and output files compared byte for byte, its screen where it
// matters, and its exit status.
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kCrLf = "\r\n";
const std::string kEscape = "\x1B";

// The log lines of the banner, which only the first input's log holds.
std::string Banner() {
  return kCrLf +
         "***            TRELVAN 2.00.636 (3TW5816) Beta            ***" + kCrLf +
         "***    Konverter f\xFC" "r Katalogdaten (ALD, OLD) nach MAB2    ***" + kCrLf +
         "***               Abbruch mit der Taste Esc               ***" + kCrLf +
         kCrLf + kCrLf;
}

std::string Konvertiere(const std::string& shown_name) {
  return "Konvertiere " + shown_name + " ... " + kCrLf;
}

// The closing messages, which only the last input's log holds.
std::string Closing() { return kCrLf + "Finished!" + kCrLf + kCrLf + kCrLf; }

const std::string kAborted = kCrLf + "Manueller Abbruch - Bitte warten... " + kCrLf;

// An ALD line with one title field, and the record it gives.
std::string TitleLine(const std::string& title) { return "20 " + title; }
std::string TitleRecord(int number, const std::string& title) {
  char header[64];
  std::snprintf(header, sizeof header, "### %05dnM2.01000024      h", number);
  return header + kCrLf + "331 " + title + kCrLf + kCrLf;
}

// n title lines "Titel 1" ... "Titel n", each ending in CR LF.
std::string TitleLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += TitleLine("Titel " + std::to_string(i)) + kCrLf;
  return text;
}
std::string TitleRecords(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += TitleRecord(i, "Titel " + std::to_string(i));
  return text;
}

// The files of a directory, for checks that nothing was created.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  while (dirent* e = readdir(d.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The screen as one text, rows padded to the full width, so that a message
// that wraps into the next row reads as one.
std::string ScreenText(const std::vector<std::string>& rows, size_t cols = 80) {
  std::string text;
  for (const std::string& row : rows) text += row + std::string(cols - std::min(cols, row.size()), ' ');
  return text;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A unix socket: it exists as a file, but opening it for reading fails,
// also for root.
void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

TEST(Run, SelectionErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // present before the run
    std::vector<std::string> args;
    std::string message;             // row 1 of the screen
  };
  const Case cases[] = {
      {"missing argument file", {"cat_1.ald"}, {"nosuch.ald"}, "nosuch.ald does not exist"},
      {"no input at all", {}, {}, "You must indicate a file"},
      // The patterns are matched with their case: neither name is an input.
      {"no name matches", {"CAT_1.ALD", "kat_1.OLD"}, {}, "You must indicate a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    for (const std::string& f : c.files) WriteFile(dir.File(f), TitleLines(1));

    PtyResult r = RunInPty(TrelvanRun(dir.path(), c.args));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_TRUE(r.prompt_seen) << r.output;
    EXPECT_EQ(r.screen_at_prompt[1], c.message);
    EXPECT_EQ(r.screen_at_prompt[2], kKeyPrompt);
    // No file was touched: no log, no output.
    std::vector<std::string> files = c.files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Listing(dir.path()), files);
  }
}

TEST(Run, OneInputHoldsBannerAndClosing) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), TitleLines(2));

  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("cat_1.log")), Banner() + Konvertiere("CAT_1.ALD") + Closing());
  EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), TitleRecords(2));
  EXPECT_EQ(r.screen_at_prompt[7], "Konvertiere CAT_1.ALD ... 100%");
}

TEST(Run, TwoInputsShareTheMessagesOut) {
  ScopedTempDir dir;
  // Written in this order so that a listing in creation order would put the
  // OLD input first: every ALD input still comes first.
  WriteFile(dir.File("kat_2.old"), "540 3-12-345678-9" + std::string(1, '\0') +
                                       "315 Titel" + kCrLf);
  WriteFile(dir.File("cat_1.ald"), TitleLines(1));

  PtyResult r = RunInPty(TrelvanRun(dir.path()));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("cat_1.log")), Banner() + Konvertiere("CAT_1.ALD"));
  EXPECT_EQ(ReadFile(dir.File("kat_2.log")), Konvertiere("KAT_2.OLD") + Closing());
  EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), TitleRecords(1));
  EXPECT_EQ(ReadFile(dir.File("kat_2.mab")),
            "### 00001nM2.01000024      h" + kCrLf + "331 Titel" + kCrLf +
                "540aISBN 3-12-345678-9" + kCrLf + kCrLf);
}

TEST(Run, FailedOpen) {
  struct Case {
    const char* name;
    bool second_input;  // a readable kat_2.old follows the failed input
  };
  for (const Case& c : {Case{"last input", false}, Case{"earlier input", true}}) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    MakeSocket(dir.File("cat_1.ald"));
    if (c.second_input) WriteFile(dir.File("kat_2.old"), "");
    // Listed in the program's directory "./", the input keeps that path.
    const std::string failed = "Datei ./cat_1.ald konnte nicht ge\xF6" "ffnet werden.";

    PtyResult r = RunInPty(TrelvanRun(dir.path()));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    // The message has no line end of its own: the next message supplies it.
    EXPECT_EQ(ReadFile(dir.File("cat_1.log")),
              Banner() + Konvertiere("CAT_1.ALD") + failed + (c.second_input ? "" : Closing()));
    // The output was made empty before the open failed, and stays.
    ASSERT_TRUE(FileExists(dir.File("cat_1.mab")));
    EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), "");
    if (c.second_input) {
      EXPECT_EQ(ReadFile(dir.File("kat_2.log")), Konvertiere("KAT_2.OLD") + Closing());
    }
  }
}

// Keys typed ahead are taken one per line, after the line is converted.
TEST(Run, EscapeStopsAfterTheLineInHand) {
  struct Case {
    const char* name;
    std::string keys;
    int lines_converted;
  };
  const Case cases[] = {
      {"escape first", kEscape, 1},
      {"escape behind two other keys", "ab" + kEscape, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir.File("cat_1.ald"), TitleLines(5));
    WriteFile(dir.File("kat_2.old"), "315 Titel" + kCrLf);
    PtyRun run = TrelvanRun(dir.path());
    run.typed_ahead = c.keys;

    PtyResult r = RunInPty(run);

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    // The record of the line in hand is still written.
    EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), TitleRecords(c.lines_converted));
    EXPECT_EQ(ReadFile(dir.File("cat_1.log")),
              Banner() + Konvertiere("CAT_1.ALD") + kAborted + Closing());
    // The second input is not touched.
    EXPECT_FALSE(FileExists(dir.File("kat_2.log")));
    EXPECT_FALSE(FileExists(dir.File("kat_2.mab")));
    EXPECT_EQ(ReadFile(dir.File("kat_2.old")), "315 Titel" + kCrLf);
  }
}

// The kind follows the last extension, in any case: "20 Titel" is a title
// field of the ALD kind, and an OLD-kind field that no tag list accepts.
TEST(Run, KindFollowsTheExtension) {
  struct Case {
    const char* input;
    bool ald;
  };
  const Case cases[] = {
      {"CAT_1.ALD", true},
      {"cat_1.Ald", true},
      {"cat_1.ald.bak", false},
      {"cat_1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScopedTempDir dir;
    WriteFile(dir.File(c.input), TitleLines(1));

    PtyResult r = RunInPty(TrelvanRun(dir.path(), {c.input}));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), c.ald ? TitleRecords(1) : "");
    const std::string note = c.ald ? "" : "     1: 20 Titel 1" + kCrLf;
    EXPECT_EQ(ReadFile(dir.File("cat_1.log")),
              Banner() + Konvertiere(Upper(c.input)) + note + Closing());
  }
}

// Only the first 5120 bytes of a line are converted; the next line is still
// the one after its CR LF.
TEST(Run, LongLineIsCutAt5120Bytes) {
  ScopedTempDir dir;
  const std::string nul(1, '\0');
  // 12 bytes in front of the x run: "20 Titel", NUL, "40 ".
  const std::string long_line = TitleLine("Titel") + nul + "40 " + std::string(6000, 'x') + nul +
                                "74 Berlin";
  WriteFile(dir.File("cat_1.ald"), long_line + kCrLf + TitleLine("Zweiter") + kCrLf);

  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("cat_1.mab")),
            "### 00001nM2.01000024      h" + kCrLf + "100 " + std::string(5120 - 12, 'x') + kCrLf +
                "331 Titel" + kCrLf + kCrLf + TitleRecord(2, "Zweiter"));
}

TEST(Run, EmptyInputShowsNoProgress) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), "");

  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("cat_1.log")), Banner() + Konvertiere("CAT_1.ALD") + Closing());
  ASSERT_TRUE(FileExists(dir.File("cat_1.mab")));
  EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), "");
  EXPECT_EQ(r.screen_at_prompt[7], "Konvertiere CAT_1.ALD ...");
}

TEST(Run, ProgressOfLinesWithoutLineEnd) {
  struct Case {
    const char* name;
    std::string input;
    std::string progress;  // the progress text shown last
    int records;
  };
  const Case cases[] = {
      // One line end for two lines: 100, then 200.
      {"last line without CR LF", TitleLine("Titel 1") + kCrLf + TitleLine("Titel 2"), "200%", 2},
      // No line end at all: the quotient of a count of 0 is 0.
      {"no CR LF at all", TitleLine("Titel 1"), "0%", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir.File("cat_1.ald"), c.input);

    PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), TitleRecords(c.records));
    EXPECT_EQ(r.screen_at_prompt[7], "Konvertiere CAT_1.ALD ... " + c.progress);
  }
}

// On a terminal of nine rows the second "Konvertiere" line stands on the
// bottom row. The note about the record without title (line 1, reported at
// line 2) scrolls the screen up, and the progress of line 3 is still written
// on the remembered bottom row, which no longer holds the "Konvertiere" text.
TEST(Run, ProgressKeepsItsRowWhenTheScreenScrolls) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), TitleLines(1));
  WriteFile(dir.File("kat_2.old"),
            "200 Muster, Erika" + kCrLf + "315 Titel 2" + kCrLf + "315 Titel 3" + kCrLf);
  PtyRun run = TrelvanRun(dir.path());
  run.rows = 9;

  PtyResult r = RunInPty(run);

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  // Six rows scrolled away: one for the note, four for the closing
  // messages, one for the prompt.
  const std::vector<std::string> expected = {
      "",
      "Konvertiere CAT_1.ALD ... 100%",
      "Konvertiere KAT_2.OLD ... 67%",
      std::string(26, ' ') + "100%",  // behind "Konvertiere KAT_2.OLD ... "
      "",
      "Finished!",
      "",
      "",
      std::string(kKeyPrompt),
  };
  EXPECT_EQ(r.screen_at_prompt, expected);
}

TEST(Run, NoTerminalEndsWithStatus20) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), TitleLines(1));
  PtyRun run = TrelvanRun(dir.path(), {"cat_1.ald"});
  run.term = "trelvan-no-such-terminal";

  PtyResult r = RunInPty(run);

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 20);
  // The message is "\r\n...\r\n"; the terminal's output processing puts a
  // CR before every LF on its way to the reader.
  EXPECT_EQ(r.output, "\r\r\nInternal error : screen driver initialization failure\r\r\n");
  // Nothing else happened.
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"cat_1.ald"});
}

// A log or output file that cannot be written: the run goes on to its end,
// says so once on the console, and ends with status 2. A directory in the
// way of the file stops the write also for root.
TEST(Run, FailedWriteEndsWithStatus2) {
  struct Case {
    const char* name;
    std::string blocked;  // the file name a directory stands in the way of
  };
  for (const Case& c : {Case{"output", "cat_1.mab"}, Case{"log", "cat_1.log"}}) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir.File("cat_1.ald"), TitleLines(2));
    ASSERT_EQ(mkdir(dir.File(c.blocked).c_str(), 0755), 0);

    PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 2);
    ASSERT_TRUE(r.prompt_seen) << r.output;
    // The log name is written in upper case by the run, so case is ignored.
    EXPECT_EQ(Occurrences(Lower(ScreenText(r.screen_at_prompt)), c.blocked), 1u)
        << "the failure is shown once, naming the file";
    EXPECT_NE(std::find(r.screen_at_prompt.begin(), r.screen_at_prompt.end(), "Finished!"),
              r.screen_at_prompt.end());
    // The file that could be written is complete.
    if (c.blocked == "cat_1.log") {
      EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), TitleRecords(2));
    } else {
      EXPECT_EQ(ReadFile(dir.File("cat_1.log")), Banner() + Konvertiere("CAT_1.ALD") + Closing());
    }
  }
}

// An input that is its own output or log file is never deleted or written.
TEST(Run, InputThatIsItsOwnOutputIsRefused) {
  struct Case {
    const char* name;
    std::string input;       // the argument
    std::string link_to;     // when set, the input is a link to this name
    std::string kind;        // "Ausgabedatei" or "Protokolldatei"
    bool log_holds_message;  // its log is another file
  };
  const Case cases[] = {
      {"output name", "x.mab", "", "Ausgabedatei", true},
      {"log name", "x.log", "", "Protokolldatei", false},
      {"link to its output", "cat_1.ald", "cat_1.mab", "Ausgabedatei", true},
      {"link to its log", "cat_1.ald", "cat_1.log", "Protokolldatei", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const std::string content = TitleLines(3);
    const std::string target = c.link_to.empty() ? c.input : c.link_to;
    WriteFile(dir.File(target), content);
    if (!c.link_to.empty()) {
      ASSERT_EQ(symlink(c.link_to.c_str(), dir.File(c.input).c_str()), 0);
    }
    const std::string message = "Datei " + RealPath(dir.path()) + "/" + c.input +
                                " ist ihre eigene " + c.kind + " und wird nicht konvertiert.";

    PtyResult r = RunInPty(TrelvanRun(dir.path(), {c.input}));

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(ReadFile(dir.File(target)), content);
    ASSERT_TRUE(r.prompt_seen) << r.output;
    EXPECT_EQ(Occurrences(ScreenText(r.screen_at_prompt), message), 1u);
    if (c.log_holds_message) {
      const std::string stem = c.input.substr(0, c.input.find('.'));
      EXPECT_EQ(ReadFile(dir.File(stem + ".log")), Banner() + message + kCrLf + Closing());
    }
    // Nothing was made besides the log that holds the refusal.
    std::vector<std::string> expected = {target};
    if (!c.link_to.empty()) expected.push_back(c.input);
    if (c.log_holds_message) expected.push_back(c.input.substr(0, c.input.find('.')) + ".log");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.path()), expected);
  }
}

// kat_1.a.old and kat_1.b.old both write kat_1.mab and kat_1.log: the
// second would delete what the first wrote, so it is refused.
TEST(Run, InputsWithCoincidingNamesAreRefused) {
  ScopedTempDir dir;
  const std::string line = "315 Titel" + kCrLf;
  WriteFile(dir.File("kat_1.a.old"), line);
  WriteFile(dir.File("kat_1.b.old"), line);

  PtyResult r = RunInPty(TrelvanRun(dir.path()));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  // The listing order decides which one comes first.
  const std::string log = ReadFile(dir.File("kat_1.log"));
  const bool a_first = log.find("KAT_1.A.OLD") != std::string::npos;
  const std::string first = a_first ? "kat_1.a.old" : "kat_1.b.old";
  const std::string second = a_first ? "kat_1.b.old" : "kat_1.a.old";
  const std::string refusal = "Datei ./" + second +
                              " wird nicht konvertiert: ./kat_1.log wurde in diesem Lauf schon "
                              "geschrieben.";
  EXPECT_EQ(log, Banner() + Konvertiere(Upper(first)) + refusal + kCrLf + Closing());
  EXPECT_EQ(ReadFile(dir.File("kat_1.mab")),
            "### 00001nM2.01000024      h" + kCrLf + "331 Titel" + kCrLf + kCrLf);
  EXPECT_EQ(ReadFile(dir.File("kat_1.a.old")), line);
  EXPECT_EQ(ReadFile(dir.File("kat_1.b.old")), line);
}

// Started without an argument, the program converts the inputs in the
// directory of its path as typed, and writes the log and output there.
TEST(Run, InputsAreOpenedWhereTheyWereListed) {
  struct Case {
    const char* name;
    bool program_elsewhere;  // argv[0] names the input directory, cwd is another
  };
  for (const Case& c : {Case{"program path with directory", true},
                       Case{"program path without directory", false}}) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inputs;
    ScopedTempDir elsewhere;
    WriteFile(inputs.File("cat_1.ald"), TitleLines(2));
    PtyRun run = TrelvanRun(c.program_elsewhere ? elsewhere.path() : inputs.path());
    run.argv0 = c.program_elsewhere ? inputs.File("trelvan") : "trelvan";

    PtyResult r = RunInPty(run);

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(ReadFile(inputs.File("cat_1.mab")), TitleRecords(2));
    EXPECT_EQ(ReadFile(inputs.File("cat_1.log")),
              Banner() + Konvertiere("CAT_1.ALD") + Closing());
    EXPECT_EQ(Listing(elsewhere.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace trelvan::testing
