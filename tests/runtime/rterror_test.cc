/*
 * Tests the runtime error handler: the message text built from a report, the subcode and operation
 * each failing primitive reports, the silent zero result of division by zero, the ReportsThrown
 * scope, the network default, the box choices and what each one returns, and the console lines,
 * error.log and exit status on Quit, plus the unrecoverable path. RtErrorTest moves each test into
 * a temporary directory and installs FakeHost with SetErrorHost, so boxes, console lines and the
 * terminal restore are recorded rather than shown. FakeHost::Exit throws ProgramEnded, and
 * StatusOf catches it and returns the status, so one test can raise many reports in a row.
 */
#include "runtime/rterror.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/calltrace.h"
#include "runtime/date.h"
#include "runtime/dyn.h"
#include "runtime/fs.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "test_support.h"

namespace trelvan {
namespace {

using trelvan::testing::ReadFile;
using trelvan::testing::ScopedTempDir;

// Thrown by the fake host where the program would end.
struct ProgramEnded {
  // The status the handler passed to Exit; StatusOf reads it back.
  int status;
};

// Records what the handler shows and answers the box with `answer`.
class FakeHost : public ErrorHost {
 public:
  // Records the text and choices before calling on_box, so a report raised inside on_box still
  // finds the outer box recorded. The return value indexes `choices`: with {"Quit", "Retry",
  // "Default"}, an answer of 1 gives kRetry.
  int ChooseInBox(const std::string& text, const std::vector<std::string>& choices) override {
    box_texts.push_back(text);
    box_choices.push_back(choices);
    if (on_box) on_box();
    return answer;
  }
  void ConsoleLine(const std::string& line) override {
    lines.push_back(line);
    // Lines that arrive after RestoreTerminal go here as well; the tests expect none, which shows
    // the terminal is restored after the last console line.
    if (restored) lines_after_restore.push_back(line);
  }
  // Two fixed rows for the log's Video Screen Dump; the wider one, "Konvertiere x", is 13
  // characters, which sets the frame width that QuitWritesTheLinesAndTheLog expects.
  std::vector<std::string> ScreenRows() override { return {"Konvertiere x", "   42%"}; }
  void RestoreTerminal() override { restored = true; }
  // Throwing keeps [[noreturn]] true and unwinds the handler back to StatusOf instead of ending
  // the test process.
  [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }

  // 0 picks the first choice, which is "Quit" in every list the tests show.
  int answer = 0;
  std::function<void()> on_box;
  std::vector<std::string> box_texts;
  std::vector<std::vector<std::string>> box_choices;
  std::vector<std::string> lines;
  std::vector<std::string> lines_after_restore;
  bool restored = false;
};

// Runs every test in a temporary working directory (error.log lands there)
// with the fake host installed.
class RtErrorTest : public ::testing::Test {
 protected:
  // The old directory is saved so TearDown can return to it, and error.log, written relative to
  // the working directory, lands in dir_. The network flag and the settings are process-wide, so
  // they are reset here before each test.
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    previous_ = SetErrorHost(&host_);
    ResetNetworkErrorFlag();
    ResetSettings();
  }
  void TearDown() override {
    SetErrorHost(previous_);
    ASSERT_EQ(chdir(old_cwd_), 0);
  }

  // Runs `raise`, which must end the program; returns the exit status.
  int StatusOf(const std::function<void()>& raise) {
    // If `raise` returns normally, a failure is recorded and -1 returned, which no expectation of
    // 1 accepts.
    try {
      raise();
    } catch (const ProgramEnded& end) {
      return end.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  std::string Log() const { return ReadFile(dir_.File("error.log")); }

  ScopedTempDir dir_;
  FakeHost host_;

 private:
  // getcwd returns nullptr when the path does not fit in 4096 bytes, and the ASSERT in SetUp then
  // stops the test.
  char old_cwd_[4096];
  ErrorHost* previous_ = nullptr;
};

// The message text of the reports the primitives raise, shown in the box
// and written as the first console line.
TEST_F(RtErrorTest, MessageTextOfThePrimitivesReports) {
  // A list argument is shown by its kind as "{ ... }", never by its elements; AADD and ListAt both
  // use this one.
  const Value list = Value(List{Value("a"), Value("b")});
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* message;
  };
  const Case cases[] = {
      {"SUBSTR(5, 1): absent third argument listed",
       [] { dyn::SUBSTR(Value(5), Value(1)); },
       "Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] = Type: N Val: 5"
       " [ 2] = Type: N Val: 1 [ 3] = Type: U)"},
      {"LEFT of a logical", [] { dyn::LEFT(Value(true), Value(2)); },
       "Error BASE/1124  Argument error: LEFT Arguments: ( [ 1] = Type: L Val: .T."
       " [ 2] = Type: N Val: 2)"},
      {"AT with a number", [] { dyn::AT(Value("a"), Value(3.5)); },
       "Error BASE/1108  Argument error: AT Arguments: ( [ 1] = Type: C Val: a"
       " [ 2] = Type: N Val: 3.5)"},
      {"RTRIM reports as TRIM", [] { dyn::RTRIM(Value(7)); },
       "Error BASE/1100  Argument error: TRIM Arguments: ( [ 1] = Type: N Val: 7)"},
      {"ALLTRIM", [] { dyn::ALLTRIM(Value()); },
       "Error BASE/2022  Argument error: ALLTRIM Arguments: ( [ 1] = Type: U)"},
      {"STR of a text", [] { dyn::STR(Value("12"), Value(4)); },
       "Error BASE/1099  Argument error: STR Arguments: ( [ 1] = Type: C Val: 12"
       " [ 2] = Type: N Val: 4 [ 3] = Type: U)"},
      {"containment of a number", [] { dyn::Contains(Value(1), Value("a1")); },
       "Error BASE/1109  Argument error: $ Arguments: ( [ 1] = Type: N Val: 1"
       " [ 2] = Type: C Val: a1)"},
      {"YEAR of a text", [] { dyn::YEAR(Value("2006")); },
       "Error BASE/1112  Argument error: YEAR Arguments: ( [ 1] = Type: C Val: 2006)"},
      {"DTOC of a number", [] { dyn::DTOC(Value(-2)); },
       "Error BASE/1118  Argument error: DTOC Arguments: ( [ 1] = Type: N Val: -2)"},
      {"AADD to a text, a list listed by kind",
       [list] { dyn::AADD(Value("x"), list); },
       "Error BASE/1123  Argument error: AADD Arguments: ( [ 1] = Type: C Val: x"
       " [ 2] = Type: A Val: { ... })"},
      {"division of a text", [] { dyn::Divide(Value("6"), Value(0)); },
       "Error BASE/1084  Argument error: / Arguments: ( [ 1] = Type: C Val: 6"
       " [ 2] = Type: N Val: 0)"},
      {"bound error: index past the end", [list] { dyn::ListAt(list, Value(3)); },
       "Error BASE/1132  Bound error: [] Arguments: ( [ 1] = Type: A Val: { ... }"
       " [ 2] = Type: N Val: 3)"},
      {"undefined function", [] { UndefinedFunctionError("GETINSTANCE"); },
       "Error BASE/1001  Undefined function: GETINSTANCE"},
  };
  // Assigning a new FakeHost clears what the previous case recorded and sets the answer back to 0.
  // Each case must produce exactly one box whose only choice is "Quit", end with status 1, and
  // repeat the box text as the first console line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = FakeHost();
    EXPECT_EQ(StatusOf(c.raise), 1);
    ASSERT_EQ(host_.box_texts.size(), 1u);
    EXPECT_EQ(host_.box_texts[0], c.message);
    EXPECT_EQ(host_.box_choices[0], std::vector<std::string>{"Quit"});
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines[0], c.message);
  }
}

// Every primitive and operator of the subcode table raises its own subcode
// and names its operation.
TEST_F(RtErrorTest, PrimitivesRaiseTheSubcodesOfTheTable) {
  // An empty list makes index 1 out of range for ListAt and gives AEVAL a list paired with a
  // number.
  const Value list = Value(List{});
  struct Case {
    int sub_code;
    std::function<void()> raise;
  };
  const Case cases[] = {
      {1110, [] { dyn::SUBSTR(Value(1)); }},
      {1124, [] { dyn::LEFT(Value("a"), Value("1")); }},
      {1108, [] { dyn::AT(Value(1), Value("a")); }},
      {1126, [] { dyn::STRTRAN(Value(1), Value("a")); }},
      {2022, [] { dyn::ALLTRIM(Value(1)); }},
      {1101, [] { dyn::LTRIM(Value(1)); }},
      {1100, [] { dyn::RTRIM(Value(1)); }},
      {1102, [] { dyn::UPPER(Value(1)); }},
      {1103, [] { dyn::LOWER(Value(1)); }},
      {1105, [] { dyn::SPACE(Value("1")); }},
      {1099, [] { dyn::STR(Value("1")); }},
      {9999, [] { dyn::STRZERO(Value("1")); }},
      {1098, [] { dyn::VAL(Value(1)); }},
      {1111, [] { dyn::LEN(Value(1)); }},
      {1107, [] { dyn::ASC(Value(1)); }},
      {1104, [] { dyn::CHR(Value("1")); }},
      {1112, [] { dyn::YEAR(Value(1)); }},
      {1118, [] { dyn::DTOC(Value(1)); }},
      {1123, [] { dyn::AADD(Value(1), Value(2)); }},
      {2017, [list] { dyn::AEVAL(list, Value(2)); }},
      {2021, [] { (void)FOPEN(Value(1)); }},
      {1109, [] { dyn::Contains(Value("a"), Value(1)); }},
      {1084, [] { dyn::Divide(Value(1), Value("2")); }},
      {1132, [list] { dyn::ListAt(list, Value(1)); }},
      {1001, [] { UndefinedFunctionError("GETMODULEFILENAME"); }},
  };
  // Finds the table entry for each subcode; if codes repeat, the last match wins. An entry with an
  // empty operation is expected to be the undefined-function one, whose message names the
  // function, so the name passed in that case is searched for instead. The head has two spaces
  // after the code, e.g. "Error BASE/1110  ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub_code);
    const SubCodeEntry* entry = nullptr;
    for (const SubCodeEntry& e : kSubCodes) {
      if (e.sub_code == c.sub_code) entry = &e;
    }
    ASSERT_NE(entry, nullptr);
    const std::string operation =
        entry->operation.empty() ? "GETMODULEFILENAME" : std::string(entry->operation);
    host_ = FakeHost();
    EXPECT_EQ(StatusOf(c.raise), 1);
    ASSERT_EQ(host_.box_texts.size(), 1u);
    const std::string head = "Error BASE/" + std::to_string(c.sub_code) + "  ";
    EXPECT_EQ(host_.box_texts[0].substr(0, head.size()), head);
    EXPECT_NE(host_.box_texts[0].find(": " + operation), std::string::npos)
        << host_.box_texts[0];
  }
  // Every entry is raised above, but the zero divisor's, which is never shown.
  for (const SubCodeEntry& e : kSubCodes) {
    const bool raised = std::any_of(std::begin(cases), std::end(cases),
                                    [&](const Case& c) { return c.sub_code == e.sub_code; });
    EXPECT_EQ(raised, e.sub_code != 1340) << e.sub_code;
  }
}

// The parts of the message that the primitives never vary.
TEST_F(RtErrorTest, MessageTextParts) {
  // With the century on and the format dd.mm.yyyy, the date in args[9] prints as 07.03.2006.
  SETCENTURY(Value("ON"));
  SET(kSetDateFormat, Value("dd.mm.yyyy"));
  ErrorReport warning;
  warning.severity = 1;
  warning.subsystem = "";
  warning.description = "invalid language selected";
  warning.operation = "LANGSELECT";
  // ErrorMessage shows the file name after the colon, with no operation and no system error; the
  // box text adds the system error, as ChoicesAndWhatTheyDo shows.
  ErrorReport file;
  file.gen_code = kGenOpen;
  file.sub_code = 2021;
  file.operation = "FOPEN";
  file.file_name = "kat_1.old";
  file.os_code = 2;
  // Ten arguments make the positions two places wide: "[ 1]" through "[ 9]" are padded, and "[10]"
  // fills both places. The text is built with an explicit length of 3 so that its NUL byte
  // survives and is copied into the message unchanged.
  ErrorReport many;
  many.gen_code = kGenArgument;
  many.sub_code = 1;
  many.args = std::vector<Value>(10, Value());
  many.args[9] = Value(MakeDate(2006, 3, 7));
  many.args[8] = Value(std::string("a\0b", 3));
  struct Case {
    const char* name;
    ErrorReport report;
    std::string message;
  };
  const Case cases[] = {
      {"warning, no subsystem, no subcode, own description", warning,
       "Warning ??" "?/??" "?  invalid language selected: LANGSELECT"},
      {"the file name stands before the operation", file,
       "Error BASE/2021  : kat_1.old"},
      {"position 10 fills both places; a date and NUL bytes as they are", many,
       "Error BASE/1  Argument error Arguments: ( [ 1] = Type: U [ 2] = Type: U"
       " [ 3] = Type: U [ 4] = Type: U [ 5] = Type: U [ 6] = Type: U [ 7] = Type: U"
       " [ 8] = Type: U [ 9] = Type: C Val: " + std::string("a\0b", 3) +
       " [10] = Type: D Val: 07.03.2006)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorMessage(c.report), c.message);
  }
}

// Both a zero and a nonzero dividend divided by zero give 0 with no box, no console line and no
// log, while 6 / 4 still gives 1.5. The progress line then comes out as 0 * 100 = 0: STR(0, 8, 0)
// is seven blanks and "0", and after LTRIM and "%  " it reads "0%  ".
TEST_F(RtErrorTest, ZeroDivisorGivesZeroSilently) {
  EXPECT_EQ(Divide(5, 0), 0.0);
  EXPECT_EQ(Divide(0, 0), 0.0);
  EXPECT_EQ(Divide(6, 4), 1.5);
  const Value result = dyn::Divide(Value(7), Value(0));
  ASSERT_TRUE(result.IsNumber());
  EXPECT_EQ(result.Number(), 0.0);
  // The progress of an input without lines: RecNo() / 0 * 100.
  EXPECT_EQ(STR(Divide(1, 0) * 100, 8, 0), "       0");
  EXPECT_EQ(LTRIM(STR(Divide(1, 0) * 100, 8, 0)) + "%  ", "0%  ");
  EXPECT_TRUE(host_.box_texts.empty());
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_FALSE(testing::FileExists(dir_.File("error.log")));
}

// Inside ReportsThrown a report is thrown with its contents, and nothing is
// shown, logged or set; a zero divisor still gives 0. Its end, and another
// thread, go back to the handler.
TEST_F(RtErrorTest, ReportsThrownInsideTheScopeOnly) {
  {
    // The scope holds only while `thrown` lives and only on this thread. Even a network report
    // that may default is thrown here instead of setting the flag.
    ReportsThrown thrown;
    try {
      dyn::SUBSTR(Value(5), Value(1));
      ADD_FAILURE() << "no report thrown";
    } catch (const ThrownReport& report) {
      EXPECT_EQ(report.report().sub_code, 1110);
      EXPECT_EQ(report.report().operation, "SUBSTR");
    }
    ErrorReport network;
    network.gen_code = kGenAppendLock;
    network.can_default = true;
    EXPECT_THROW(RaiseError(network), ThrownReport);
    EXPECT_FALSE(NetworkErrorFlag());
    EXPECT_EQ(Divide(3, 0), 0.0);
    // Another thread is not inside the scope.
    int status = 0;
    // StatusOf runs on the other thread and catches the ProgramEnded thrown there. join() comes
    // before `status` is read. The box it recorded is then cleared so the check after the scope
    // counts only the new one.
    std::thread other([&] { status = StatusOf([] { dyn::LEFT(Value(true), Value(2)); }); });
    other.join();
    EXPECT_EQ(status, 1);
    ASSERT_EQ(host_.box_texts.size(), 1u);
    host_.box_texts.clear();
    host_.lines.clear();
  }
  // With the scope gone, the same call shows a box again and ends the program with status 1.
  EXPECT_TRUE(host_.box_texts.empty());
  EXPECT_EQ(StatusOf([] { dyn::LEFT(Value(true), Value(2)); }), 1);
  EXPECT_EQ(host_.box_texts.size(), 1u);
}

// Step 2 of the handler: the two network cases give their default without a
// box; the same codes without their conditions are shown.
TEST_F(RtErrorTest, NetworkCasesGiveTheDefault) {
  struct Case {
    const char* name;
    int gen_code;
    int os_code;
    bool can_default;
    bool network;  // set the flag and gave the default without a box
  };
  const Case cases[] = {
      {"open error, sharing violation, default allowed", kGenOpen, 32, true, true},
      {"append lock, default allowed", kGenAppendLock, 0, true, true},
      {"open error of another system error", kGenOpen, 2, true, false},
      {"open error, sharing violation, no default", kGenOpen, 32, false, false},
      {"append lock, no default", kGenAppendLock, 0, false, false},
  };
  // Only the first two rows skip the box and set the flag. A different os_code or no default falls
  // through to the box: with a default allowed, answer 1 picks it, and without one the program
  // ends with status 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = FakeHost();
    host_.answer = 1;  // "Default" when offered
    // The flag stays set once raised, so it is cleared per case; otherwise an earlier network case
    // would leak into the next.
    ResetNetworkErrorFlag();
    ErrorReport report;
    report.gen_code = c.gen_code;
    report.os_code = c.os_code;
    report.can_default = c.can_default;
    report.operation = "FOPEN";
    if (c.network) {
      EXPECT_EQ(RaiseError(report).action, ErrorAction::kDefault);
      EXPECT_TRUE(NetworkErrorFlag());
      EXPECT_TRUE(host_.box_texts.empty());
    } else if (c.can_default) {
      EXPECT_EQ(RaiseError(report).action, ErrorAction::kDefault);
      EXPECT_FALSE(NetworkErrorFlag());
      EXPECT_EQ(host_.box_texts.size(), 1u);
    } else {
      EXPECT_EQ(StatusOf([&] { RaiseError(report); }), 1);
      EXPECT_FALSE(NetworkErrorFlag());
    }
  }
}

// Step 3: the choices the report allows, and what each one does.
TEST_F(RtErrorTest, ChoicesAndWhatTheyDo) {
  ErrorReport report;
  report.gen_code = kGenOpen;
  report.sub_code = 2021;
  report.operation = "FOPEN";
  report.os_code = 5;
  report.can_retry = true;
  report.can_default = true;

  // With retry and default both allowed, the choices are {"Quit", "Retry", "Default"}: answer 1
  // returns kRetry and answer 2 returns kDefault with an absent value.
  host_.answer = 1;
  EXPECT_EQ(RaiseError(report).action, ErrorAction::kRetry);
  EXPECT_EQ(host_.box_choices[0], (std::vector<std::string>{"Quit", "Retry", "Default"}));
  // The system error is the box's second line.
  EXPECT_EQ(host_.box_texts[0], "Error BASE/2021  : FOPEN;(DOS Error 5)");

  host_.answer = 2;
  const ErrorOutcome outcome = RaiseError(report);
  EXPECT_EQ(outcome.action, ErrorAction::kDefault);
  EXPECT_TRUE(outcome.value.IsAbsent());

  // RtError's callers cannot repeat themselves: no "Retry".
  host_.answer = 1;
  // RtError offers only Quit and Default, so the same answer 1 now means Default and the result is
  // an absent value.
  EXPECT_TRUE(RtError(report).IsAbsent());
  EXPECT_EQ(host_.box_choices.back(), (std::vector<std::string>{"Quit", "Default"}));

  // With neither allowed, only Quit is offered and the program ends with status 1 whatever the
  // answer.
  report.can_default = false;
  report.can_retry = false;
  EXPECT_EQ(StatusOf([&] { RaiseError(report); }), 1);
  EXPECT_EQ(host_.box_choices.back(), std::vector<std::string>{"Quit"});
  // The console line carries the system error after a space.
  EXPECT_EQ(host_.lines[0], "Error BASE/2021  : FOPEN (DOS Error 5)");
  EXPECT_TRUE(host_.lines_after_restore.empty());
}

// __LINE__ stands on the same line as TRELVAN_ROUTINE because the trace is expected to name that
// line, not the line of the SUBSTR call below.
void RaiseInInner(int* inner_line) {
  TRELVAN_ROUTINE("XINNER"); *inner_line = __LINE__;
  dyn::SUBSTR(Value(5), Value(1));
}

// Step 4: the console lines in order, the log, the terminal restored last,
// exit status 1.
TEST_F(RtErrorTest, QuitWritesTheLinesAndTheLog) {
  int inner_line = 0;
  int outer_line = 0;
  const int status = StatusOf([&] {
    TRELVAN_ROUTINE("XOUTER"); outer_line = __LINE__;
    RaiseInInner(&inner_line);
  });
  EXPECT_EQ(status, 1);
  const std::string message =
      "Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] = Type: N Val: 5"
      " [ 2] = Type: N Val: 1 [ 3] = Type: U)";
  // The console shows the message, a blank line, the innermost routine as "Error at ...", each
  // caller as "Called from", and a closing blank line.
  const std::vector<std::string> expected = {
      message,
      "",
      "Error at ...: XINNER (" + std::to_string(inner_line) + ") in Module: rterror_test.cc",
      "Called from : XOUTER (" + std::to_string(outer_line) + ") in Module: rterror_test.cc",
      "",
  };
  EXPECT_EQ(host_.lines, expected);
  EXPECT_TRUE(host_.restored);
  EXPECT_TRUE(host_.lines_after_restore.empty());

  const std::string log = Log();
  ASSERT_FALSE(log.empty());
  // The title is 31 stars, " Error log file " (16 characters) and 32 stars, 79 characters in all.
  // The log ends its lines with CR LF.
  const std::string title = std::string(31, '*') + " Error log file " + std::string(32, '*');
  EXPECT_EQ(log.substr(0, title.size() + 2), title + "\r\n");
  // Each part is searched for anywhere in the log, so only presence is checked, not order. The
  // screen dump frames each row with '|' and pads it to 13 columns: "   42%" gets seven trailing
  // blanks.
  for (const std::string& part : {
           std::string("\r\nEnvironmental Information\r\n"),
           std::string("\r\nSET 1 Exact........: .F.\r\n"),
           std::string("\r\nSubsystem..........: BASE\r\n"),
           std::string("\r\nSubcode............: 1110\r\n"),
           std::string("\r\nDescription........: Argument error\r\n"),
           std::string("\r\nOperation..........: SUBSTR\r\n"),
           std::string("\r\nTrace Through:\r\n"),
           "\r\nXINNER (" + std::to_string(inner_line) + ") in Module: rterror_test.cc\r\n",
           std::string("\r\nVideo Screen Dump\r\n"),
           "\r\n+" + std::string(13, '-') + "+\r\n|Konvertiere x|\r\n|   42%       |\r\n+" +
               std::string(13, '-') + "+\r\n",
       }) {
    SCOPED_TRACE(part);
    EXPECT_NE(log.find(part), std::string::npos);
  }
}

TEST_F(RtErrorTest, QuitWithoutALogWhenItCannotBeCreated) {
  // A directory named error.log keeps the log from being created, yet the handler still writes
  // four console lines, restores the terminal and ends with status 1.
  ASSERT_EQ(mkdir(dir_.File("error.log").c_str(), 0755), 0);
  EXPECT_EQ(StatusOf([] { dyn::LEN(Value(3)); }), 1);
  ASSERT_EQ(host_.lines.size(), 4u);
  EXPECT_EQ(host_.lines[0], "Error BASE/1111  Argument error: LEN Arguments: ( [ 1] = Type: N Val: 3)");
  EXPECT_TRUE(host_.restored);
}

TEST_F(RtErrorTest, SecondReportOverwritesTheLog) {
  // The second report replaces the log rather than appending to it, so no "SPACE" is left
  // afterwards.
  EXPECT_EQ(StatusOf([] { dyn::SPACE(Value("many")); }), 1);
  EXPECT_NE(Log().find("Operation..........: SPACE\r\n"), std::string::npos);
  host_ = FakeHost();
  EXPECT_EQ(StatusOf([] { dyn::ASC(Value(65)); }), 1);
  const std::string log = Log();
  EXPECT_NE(log.find("Operation..........: ASC\r\n"), std::string::npos);
  EXPECT_EQ(log.find("SPACE"), std::string::npos);
}

TEST_F(RtErrorTest, UnrecoverableWritesStandardErrorAndTheLog) {
  ::testing::internal::CaptureStderr();
  // Unrecoverable writes "Unrecoverable error <code>: <text>" to standard error, shows no box,
  // restores the terminal, and still writes the code, the description and the screen dump to the
  // log.
  EXPECT_EQ(StatusOf([] { Unrecoverable(17, "stack of routines overflowed"); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unrecoverable error 17: stack of routines overflowed\n");
  EXPECT_TRUE(host_.restored);
  EXPECT_TRUE(host_.box_texts.empty());
  const std::string log = Log();
  EXPECT_NE(log.find("\r\nUnrecoverable error: 17\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nDescription........: stack of routines overflowed\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("\r\nVideo Screen Dump\r\n"), std::string::npos);
}

// A report raised while the box of another one is open cannot be shown by
// the same box: it ends the program as an unrecoverable condition.
TEST_F(RtErrorTest, ReportDuringAReportIsUnrecoverable) {
  // VAL is raised while the box for CHR is open, and the inner report's full message becomes the
  // text of unrecoverable error 9001.
  host_.on_box = [] { dyn::VAL(Value(1)); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StatusOf([] { dyn::CHR(Value("A")); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unrecoverable error 9001: Error BASE/1098  Argument error: VAL Arguments:"
            " ( [ 1] = Type: N Val: 1)\n");
  // After that end the handler takes reports again.
  host_ = FakeHost();
  // A new report after that end opens a box normally, which shows that ending through ProgramEnded
  // did not leave the handler marked busy.
  EXPECT_EQ(StatusOf([] { dyn::CHR(Value("A")); }), 1);
  EXPECT_EQ(host_.box_texts.size(), 1u);
}

}  // namespace
}  // namespace trelvan
