/*
 * Checks that XSPRINTF and I_MAKESTR fill "%i%" holders identically from one value or a list, and
 * checks the language code. It also checks the messages of the reports that end the program. A
 * fixture installs a recording error host whose Exit throws, so such a report unwinds into
 * MessageOf instead of ending the test process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/rterror.h"
#include "runtime/settings.h"
#include "test_support.h"
#include "util/format.h"

namespace trelvan {
namespace {

TEST(Xsprintf, PlaceHolders) {
  ResetSettings();
  ApplyRunSettings();
  const Value date = Value(MakeDate(2006, 3, 7));
  struct Case {
    const char* name;
    std::string format;
    Value args;
    std::string want;
  };
  const Case cases[] = {
      // A single value.
      {"text into %1%", "Das Verzeichnis %1% konnte nicht angelegt werden!", Value("/tmp/x"),
       "Das Verzeichnis /tmp/x konnte nicht angelegt werden!"},
      {"%1% twice", "%1% und %1%", Value("a"), "a und a"},
      {"a number", "%1% Zeilen", Value(12), "12 Zeilen"},
      {"a negative fraction", "[%1%]", Value(-2.5), "[-2.5]"},
      {"a date", "am %1%", date, "am 07.03.2006"},
      {"no %1%: the value is not used", "ohne", Value(5), "ohne"},
      {"%2% with a single value stays", "%2%", Value("y"), "%2%"},
      {"NUL bytes pass", std::string("a\0%1%", 5), Value(std::string("\0b", 2)),
       std::string("a\0\0b", 4)},
      // A list: element i for "%i%".
      {"list of a text and a number", "%1%-%2%", Value(List{Value("a"), Value(5)}), "a-5"},
      {"holder above the element count stays", "%2%", Value(List{Value("a")}), "%2%"},
      {"holders in any order", "%2%/%1%/%2%", Value(List{Value("x"), Value("y")}), "y/x/y"},
      {"%10% is the tenth element, not %1% and a 0", "%10%|%1%",
       Value(List{Value("a"), Value("b"), Value("c"), Value("d"), Value("e"), Value("f"),
                  Value("g"), Value("h"), Value("i"), Value("j")}),
       "j|a"},
      {"an inserted holder is replaced by a later element", "%1%",
       Value(List{Value("<%2%>"), Value("b")}), "<b>"},
      {"an empty list changes nothing", "%1%", Value(List{}), "%1%"},
      {"a list element of a wrong kind that no holder asks for", "%1%",
       Value(List{Value("a"), Value(true)}), "a"},
      // "%n%" becomes "#" before anything else.
      {"%n% in the middle", "a%n%b", Value("x"), "a#b"},
      {"%n% at the end", "Zeile 1%n%", Value(), "Zeile 1#"},
      {"%n% is no holder of the list", "%n%%1%", Value(List{Value("v")}), "#v"},
      // Trailing blanks stay.
      {"trailing blanks of the format", "x  ", Value("y"), "x  "},
      {"trailing blanks of the value", "%1%", Value("y  "), "y  "},
      {"no arguments at all", "100%", Value(), "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XSPRINTF(c.format, c.args), c.want);
    // Each row must come out the same from both functions.
    EXPECT_EQ(I_MAKESTR(c.format, c.args), c.want);
  }
  ResetSettings();
}

TEST(Xsprintf, LanguageIsGerman) { EXPECT_EQ(CGETLANG(), "DE"); }

// Thrown by the fake host where the program would end.
struct ProgramEnded {
  // Carries the exit status so MessageOf can require it to be 1.
  int status;
};

class RecordingHost : public ErrorHost {
 public:
  // Records each shown text and returns choice 0, so nothing waits for input.
  int ChooseInBox(const std::string& text, const std::vector<std::string>&) override {
    messages.push_back(text);
    return 0;
  }
  void ConsoleLine(const std::string&) override {}
  std::vector<std::string> ScreenRows() override { return {}; }
  void RestoreTerminal() override {}
  // Throwing keeps the [[noreturn]] promise while letting the test resume at the catch.
  [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }

  std::vector<std::string> messages;
};

// The reports that end the program, each with the message it shows.
class XsprintfErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory is saved here so TearDown can return to it after error.log has been
    // written in the temporary one.
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);  // error.log lands there
    // The earlier host is kept and reinstated in TearDown, so later tests see it again.
    previous_ = SetErrorHost(&host_);
  }
  void TearDown() override {
    SetErrorHost(previous_);
    ASSERT_EQ(chdir(old_cwd_), 0);
  }

  // The message of the report that `call` raises; "" when none ended it.
  std::string MessageOf(const std::function<void()>& call) {
    // Cleared first so only this call's reports count. Two or more reports return "several
    // reports", and a call that returns normally gives "".
    host_.messages.clear();
    try {
      call();
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.status, 1);
      return host_.messages.size() == 1 ? host_.messages[0] : "several reports";
    }
    return "";
  }

  testing::ScopedTempDir dir_;
  RecordingHost host_;

 private:
  // getcwd returns null for a longer path, which fails SetUp.
  char old_cwd_[4096];
  ErrorHost* previous_ = nullptr;
};

TEST_F(XsprintfErrors, ValueOfAWrongKindForAHolder) {
  struct Case {
    const char* name;
    std::string format;
    Value args;
    std::string message;
  };
  const Case cases[] = {
      {"a logical", "%1%", Value(false),
       "Error BASE/1126  Argument error: STRTRAN Arguments: ( [ 1] = Type: C Val: %1%"
       " [ 2] = Type: C Val: %1% [ 3] = Type: L Val: .F.)"},
      {"no value for %1%", "Wert: %1%", Value(),
       "Error BASE/1126  Argument error: STRTRAN Arguments: ( [ 1] = Type: C Val: Wert: %1%"
       " [ 2] = Type: C Val: %1% [ 3] = Type: U)"},
      {"a list element that is a list", "%1%-%2%", Value(List{Value("a"), Value(List{})}),
       "Error BASE/1126  Argument error: STRTRAN Arguments: ( [ 1] = Type: C Val: a-%2%"
       " [ 2] = Type: C Val: %2% [ 3] = Type: A Val: { ... })"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each message shows STRTRAN's arguments at the failing holder. In the list row "%1%" was
    // already replaced by "a", so the first argument reads "a-%2%" and the third is the inner
    // list.
    EXPECT_EQ(MessageOf([&] { XSPRINTF(c.format, c.args); }), c.message);
  }
}

TEST_F(XsprintfErrors, ExeNameEndsInTheUndefinedFunctionError) {
  // I_EXENAME ends with the undefined-function report naming GETINSTANCE.
  EXPECT_EQ(MessageOf([] { I_EXENAME(); }),
            "Error BASE/1001  Undefined function: GETINSTANCE");
}

}  // namespace
}  // namespace trelvan
