#include "runtime/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace trelvan {
namespace {

using Lines = std::vector<std::string>;

const std::string kSubstrMessage =
    "Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] = Type: N Val: 5"
    " [ 2] = Type: N Val: 1 [ 3] = Type: U)";

TEST(MsgBox, LinesSplitAtSemicolonAndWrapAt58) {
  const std::string x58(58, 'x');
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"short line", "Error", {"Error"}},
      {"empty text", "", {""}},
      {"split at every ';', empty parts kept", "a;b;;c;", {"a", "b", "", "c", ""}},
      {"58 bytes stay one line", x58, {x58}},
      {"59 bytes without a blank: cut at 58", x58 + "y", {x58, "y"}},
      {"the last blank within 58 bytes breaks and is dropped",
       std::string(30, 'a') + " " + std::string(20, 'b') + " " + std::string(20, 'c'),
       {std::string(30, 'a') + " " + std::string(20, 'b'), std::string(20, 'c')}},
      {"a TAB breaks as a blank does", std::string(50, 'a') + "\t" + std::string(20, 'b'),
       {std::string(50, 'a'), std::string(20, 'b')}},
      {"a blank at byte 59 is beyond the first 58",
       std::string(10, 'a') + " " + std::string(47, 'b') + " c",
       {std::string(10, 'a'), std::string(47, 'b') + " c"}},
      {"the DOS error line", "Error BASE/2021  : FOPEN;(DOS Error 5)",
       {"Error BASE/2021  : FOPEN", "(DOS Error 5)"}},
      {"the SUBSTR message",
       kSubstrMessage,
       {"Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1]",
        "= Type: N Val: 5 [ 2] = Type: N Val: 1 [ 3] = Type: U)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoxLines(c.text), c.lines);
  }
}

TEST(MsgBox, LayoutIsCentred) {
  const BoxLayout box = LayoutMessageBox(kSubstrMessage, {"Quit"}, 25, 80);
  EXPECT_EQ(box.lines.size(), 2u);
  EXPECT_EQ(box.width, 57 + 4);  // the longest line has 57 bytes
  EXPECT_EQ(box.height, 6);
  EXPECT_EQ(box.top, 9);
  EXPECT_EQ(box.left, 9);
  EXPECT_EQ(box.choice_row, 13);
  EXPECT_EQ(box.choice_columns, std::vector<int>{11 + (57 - 6) / 2});

  const BoxLayout three =
      LayoutMessageBox("x", {"Quit", "Retry", "Default"}, 24, 80);
  // " Quit " " Retry " " Default " with a blank between: 6 + 1 + 7 + 1 + 9.
  EXPECT_EQ(three.width, 24 + 4);
  EXPECT_EQ(three.left, 26);
  EXPECT_EQ(three.top, 9);
  EXPECT_EQ(three.choice_row, 12);
  EXPECT_EQ(three.choice_columns, (std::vector<int>{28, 35, 43}));

  const BoxLayout tiny = LayoutMessageBox("a;b;c", {"Quit"}, 4, 5);
  EXPECT_EQ(tiny.top, 0);
  EXPECT_EQ(tiny.left, 0);
}

TEST(MsgBox, ChoiceUnderAClick) {
  const BoxLayout box = LayoutMessageBox("x", {"Quit", "Retry", "Default"}, 24, 80);
  struct Case {
    int row;
    int col;
    int choice;
  };
  const Case cases[] = {
      {12, 28, 0}, {12, 33, 0},  // " Quit " from its leading to its trailing blank
      {12, 34, -1},              // the blank between two choices
      {12, 35, 1}, {12, 41, 1},  {12, 43, 2}, {12, 51, 2},
      {12, 52, -1}, {11, 30, -1}, {13, 30, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(ChoiceAt(box, c.row, c.col), c.choice);
  }
}

TEST(MsgBox, Keys) {
  const Lines three = {"Quit", "Retry", "Default"};
  struct Case {
    const char* name;
    int current;
    int key;
    int next;
    bool taken;
  };
  const Case cases[] = {
      {"Right", 0, kKeyRight, 1, false},
      {"Right wraps", 2, kKeyRight, 0, false},
      {"Tab", 1, kKeyTab, 2, false},
      {"Left", 2, kKeyLeft, 1, false},
      {"Left wraps", 0, kKeyLeft, 2, false},
      {"Shift+Tab wraps", 0, kKeyShiftTab, 2, false},
      {"Enter takes the current", 1, kKeyEnter, 1, true},
      {"Space takes the current", 2, ' ', 2, true},
      {"first letter", 0, 'd', 2, true},
      {"first letter, upper case", 2, 'R', 1, true},
      {"Escape leaves the box open", 1, kKeyEscape, 1, false},
      {"another letter does nothing", 0, 'x', 0, false},
      {"an arrow up does nothing", 0, kKeyUp, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxStep step = BoxKey(three, c.current, c.key);
    EXPECT_EQ(step.current, c.next);
    EXPECT_EQ(step.taken, c.taken);
  }
  // With "Quit" alone the arrows stay on it.
  EXPECT_EQ(BoxKey({"Quit"}, 0, kKeyRight).current, 0);
  EXPECT_EQ(BoxKey({"Quit"}, 0, kKeyShiftTab).current, 0);
}

std::string RowPart(const Screen& screen, int row, int col, int width) {
  return screen.RowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(width));
}

TEST(MsgBox, DrawnFramedInItsColours) {
  Screen screen(10, 30);
  const BoxLayout box = LayoutMessageBox("Fehler;ab", {"Quit", "Retry"}, 10, 30);
  DrawMessageBox(screen, box, 1);
  ASSERT_EQ(box.width, 18);  // " Quit " + " " + " Retry " and the margins
  ASSERT_EQ(box.top, 2);
  ASSERT_EQ(box.left, 6);
  const Lines expected = {
      "+----------------+",
      "|     Fehler     |",
      "|       ab       |",
      "|                |",
      "|  Quit   Retry  |",
      "+----------------+",
  };
  for (int i = 0; i < box.height; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RowPart(screen, box.top + i, box.left, box.width), expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(screen.At(2, 6).color, CellColor::kBox);
  EXPECT_EQ(screen.At(3, 8).color, CellColor::kBox);
  EXPECT_EQ(screen.At(6, 8).color, CellColor::kBox);  // " Quit "
  for (int col = 15; col < 22; ++col) {
    EXPECT_EQ(screen.At(6, col).color, CellColor::kBoxSelected) << col;  // " Retry "
  }
  EXPECT_EQ(screen.At(6, 22).color, CellColor::kBox);
  EXPECT_EQ(screen.At(6, 23).color, CellColor::kBox);  // the frame
  EXPECT_EQ(screen.At(6, 24).color, CellColor::kNormal);
  EXPECT_EQ(screen.At(1, 10).color, CellColor::kNormal);
}

// The box on the console: Escape keeps it, the keys move the choice, the
// screen under it comes back.
TEST(MsgBox, WorkedWithKeysOnTheConsole) {
  ResetConsole(10, 30);
  QOUT("Konvertiere cat_1.ald");
  const std::vector<std::string> before = ConsoleScreen().Dump();
  for (int key : {kKeyEscape, kKeyEscape, kKeyRight, kKeyRight, kKeyEnter}) FeedKey(key);
  EXPECT_EQ(MessageBox("Fehler", {"Quit", "Retry", "Default"}), 2);
  EXPECT_EQ(ConsoleScreen().Dump(), before);
  EXPECT_EQ(ConsoleScreen().At(4, 8).color, CellColor::kNormal);

  FeedKey(kKeyEscape);
  FeedKey('r');
  EXPECT_EQ(MessageBox("Fehler", {"Quit", "Retry"}), 1);

  // No key can come any more: "Quit", not a wait without end.
  EXPECT_EQ(MessageBox("Fehler", {"Quit", "Retry"}), 0);
  ResetConsole();
}

// Clicks on the console: a click on a choice takes it whatever the current
// choice is; a click anywhere else leaves the box open.
TEST(MsgBox, ClickTakesTheChoiceUnderIt) {
  ResetConsole(24, 80);
  const std::vector<std::string> choices = {"Quit", "Retry", "Default"};
  const BoxLayout box = LayoutMessageBox("Fehler", choices, 24, 80);
  const int row = box.choice_row;
  // " Quit " at choice_columns[0], " Retry " at [1], " Default " at [2].
  const int quit = box.choice_columns[0];
  const int retry = box.choice_columns[1];

  // Right moves to "Retry"; the click on the last cell of " Quit " takes "Quit".
  FeedKey(kKeyRight);
  FeedClick(row, quit + 5);
  EXPECT_EQ(MessageBox("Fehler", choices), 0);

  // Clicks beside the choices, on the text, on the frame and outside the
  // box do nothing: Enter then takes the current choice, "Retry".
  FeedKey(kKeyRight);
  for (const auto& [r, c] : std::vector<std::pair<int, int>>{
           {row, retry - 1},       // the blank between " Quit " and " Retry "
           {row - 2, quit + 1},    // the text row
           {box.top, quit},        // the frame
           {row, box.left + 1},    // the margin left of the choices
           {0, 0}}) {
    FeedClick(r, c);
  }
  FeedKey(kKeyEnter);
  EXPECT_EQ(MessageBox("Fehler", choices), 1);

  // A click on "Default" after clicks that missed.
  FeedClick(row + 1, retry);
  FeedClick(row, retry + 7);  // the blank after " Retry "
  FeedClick(row, box.choice_columns[2]);
  EXPECT_EQ(MessageBox("Fehler", choices), 2);
  ResetConsole();
}

// A device that delivers clicks only while they are reported, as the
// terminal does.
class ClickDevice : public ConsoleDevice {
 public:
  void Show(const Screen&, bool) override {}
  int ReadKey(int) override { return kKeyNone; }
  void Restore() override {}
  void ReportClicks(bool on) override {
    reporting = on;
    switches.push_back(on);
  }
  ConsoleInput ReadKeyOrClick() override {
    if (!reporting || inputs.empty()) return ConsoleInput{};
    const ConsoleInput input = inputs.front();
    inputs.erase(inputs.begin());
    return input;
  }

  bool reporting = false;
  std::vector<bool> switches;
  std::vector<ConsoleInput> inputs;
};

// The box asks the device for clicks while it is shown, and no longer.
TEST(MsgBox, ClickReportsOnWhileTheBoxIsShown) {
  ResetConsole(24, 80);
  const std::vector<std::string> choices = {"Quit", "Retry"};
  const BoxLayout box = LayoutMessageBox("Fehler", choices, 24, 80);
  ClickDevice device;
  device.inputs = {ConsoleInput{kKeyNone, true, 0, 0},
                   ConsoleInput{kKeyNone, true, box.choice_row, box.choice_columns[1] + 2}};
  AttachConsoleDevice(&device);
  EXPECT_EQ(MessageBox("Fehler", choices), 1);
  AttachConsoleDevice(nullptr);
  EXPECT_EQ(device.switches, (std::vector<bool>{true, false}));
  EXPECT_TRUE(device.inputs.empty());
  ResetConsole();
}

}  // namespace
}  // namespace trelvan
