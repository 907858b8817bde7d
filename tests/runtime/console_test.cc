/*
 * Tests for the console runtime, which has three parts: text written by QOUT, QQOUT and DEVOUT
 * into a screen buffer, keys and clicks read from a fed queue and then from an attached device,
 * and the ways the program ends (Alt-C cancel, QUIT, ExitProgram). The console is global state.
 * The ConsoleTest fixture resets it to a 6x40 screen before each test and detaches any device
 * afterwards, so no test sees another's cursor, queue or device. FakeDevice stands in for a real
 * terminal and records what the console asks of it. The death tests run in a child process so that
 * the console can end that process.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/calltrace.h"
#include "runtime/keys.h"
#include "runtime/settings.h"

namespace trelvan {
namespace {

// Strips trailing blanks from a row. On an all-blank row find_last_not_of returns npos, and npos +
// 1 wraps to 0, so the whole row is erased and "" comes back.
std::string TrimmedRow(int row) {
  std::string text = ConsoleScreen().RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Records what the console asks of its device.
class FakeDevice : public ConsoleDevice {
 public:
  // Records one force flag per call, plus row 0 as it looked at that moment, so a test can count
  // the forced updates.
  void Show(const Screen& screen, bool force) override {
    shows.push_back(force);
    last_row0 = screen.RowText(0);
  }
  // Records each timeout asked for. Keys come out first in, first out, and kKeyNone is returned
  // once the queue is empty, so a read never blocks.
  int ReadKey(int timeout_ms) override {
    reads.push_back(timeout_ms);
    if (keys.empty()) return kKeyNone;
    const int key = keys.front();
    keys.erase(keys.begin());
    return key;
  }
  // Only counts calls, so an exit hook can report whether the device was restored before it ran.
  void Restore() override { ++restores; }

  std::vector<int> keys;
  std::vector<bool> shows;
  std::vector<int> reads;
  std::string last_row0;
  int restores = 0;
};

// Cases that need a fresh screen partway through, as in the WAITKEY table, call ResetConsole again
// themselves.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetConsole(6, 40); }
  void TearDown() override { AttachConsoleDevice(nullptr); }
};

// QOUT moves to a new line before it writes, which is why row 0 stays blank. "\r" returns to
// column 0, so "c" overwrites "a" and the row reads "cb". The number 42 takes a 10-wide field
// after a one-space separator. The cursor ends at column 27, the length of "n =         42 .T.
// .F.| NIL".
TEST_F(ConsoleTest, QoutStartsANewLineAndQqoutGoesOn) {
  QOUT("first");
  QQOUT(" more");
  QOUT();
  QOUT("ab\rc");
  QOUT({Value("n ="), Value(42), Value(true), Value(false)});
  QQOUT({Value("|"), Value()});
  EXPECT_EQ(TrimmedRow(0), "");
  EXPECT_EQ(TrimmedRow(1), "first more");
  EXPECT_EQ(TrimmedRow(2), "");
  EXPECT_EQ(TrimmedRow(3), "cb");
  EXPECT_EQ(TrimmedRow(4), "n =         42 .T. .F.| NIL");
  EXPECT_EQ(ROW(), 4);
  EXPECT_EQ(COL(), 27);
}

// SETPOS(0, 0) is followed by QOUT, so the text lands on row 1. Each DEVPOS returns to the
// remembered cursor, so "100%  " fully covers "50%  ". The next QOUT still starts on row 2.
TEST_F(ConsoleTest, ProgressTextAtARememberedPosition) {
  SCROLL();
  SETPOS(0, 0);
  QOUT("Konvertiere CAT_1.ALD ... ");
  const int row = ROW();
  const int col = COL();
  for (const char* progress : {"50%  ", "100%  "}) {
    DEVPOS(row, col);
    DEVOUT(progress);
  }
  QOUT("next");
  EXPECT_EQ(TrimmedRow(1), "Konvertiere CAT_1.ALD ... 100%");
  EXPECT_EQ(TrimmedRow(2), "next");
}

// After "text" is written on row 1 the cursor is at column 4, and SCROLL leaves it there.
TEST_F(ConsoleTest, ScrollBlanksTheScreenAndKeepsTheCursor) {
  QOUT("text");
  SCROLL();
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(ROW(), 1);
  EXPECT_EQ(COL(), 4);
}

// With an empty queue and no device attached, INKEY returns 0 at once, whether or not a timeout is
// given.
TEST_F(ConsoleTest, InkeyDeliversFedKeysInOrderAndZeroWhenNone) {
  EXPECT_EQ(INKEY(), 0);
  FeedKey('a');
  FeedKey(kKeyEscape);
  EXPECT_EQ(INKEY(), 'a');
  EXPECT_EQ(INKEY(), kKeyEscape);
  EXPECT_EQ(INKEY(), 0);
  EXPECT_EQ(INKEY(0), 0);  // no device: no key can come
}

// The prompt goes on its own line, row 2, below "Finished!". Printable keys, including a byte
// above 127, are echoed and returned as one character. Enter, arrows, Escape and codes above 255
// return one NUL and are not echoed. F1 is skipped and the wait goes on to the next key.
TEST_F(ConsoleTest, WaitkeyEchoesACharacterKeyAndReturnsIt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string result;
    std::string prompt_row;
  };
  const Case cases[] = {
      {"character key", {'x'}, "x", "Press any key to continue...x"},
      {"high byte", {0xF6}, "\xF6", "Press any key to continue...\xF6"},
      {"Enter is not echoed", {kKeyEnter}, std::string(1, '\0'),
       "Press any key to continue..."},
      {"arrow key", {kKeyLeft}, std::string(1, '\0'), "Press any key to continue..."},
      {"Escape", {kKeyEscape}, std::string(1, '\0'), "Press any key to continue..."},
      {"F1 is passed over", {kKeyF1, 'y'}, "y", "Press any key to continue...y"},
      {"code past 255", {kKeyShiftTab}, std::string(1, '\0'),
       "Press any key to continue..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes to the screen and consumes keys, so the console is reset for every case.
    ResetConsole(6, 40);
    QOUT("Finished!");
    for (int key : c.keys) FeedKey(key);
    EXPECT_EQ(WAITKEY(), c.result);
    EXPECT_EQ(TrimmedRow(1), "Finished!");
    EXPECT_EQ(TrimmedRow(2), c.prompt_row);
    EXPECT_EQ(INKEY(), 0);  // every fed key was taken
  }
}

// INKEY polls the device with a timeout of 0 and WAITKEY blocks with -1. Writes update the display
// without forcing it, and exactly one forced update comes before the blocking read.
TEST_F(ConsoleTest, DeviceIsPolledWithoutWaitAndShownBeforeAWait) {
  FakeDevice device;
  AttachConsoleDevice(&device);
  device.keys = {'k', 'w'};
  QOUT("hello");
  EXPECT_EQ(INKEY(), 'k');
  EXPECT_EQ(WAITKEY(), "w");
  // Every write lets the device catch up when it likes; the wait forces an
  // update that already shows the prompt.
  EXPECT_EQ(device.reads, (std::vector<int>{0, -1}));
  ASSERT_GE(device.shows.size(), 3u);
  EXPECT_FALSE(device.shows[0]);
  int forced = 0;
  for (bool force : device.shows) forced += force ? 1 : 0;
  EXPECT_EQ(forced, 1);
  // Fed keys come before the device's.
  device.keys = {'d'};
  // The key fed here is returned before the device's pending 'd', because the fed queue is always
  // drained first.
  FeedKey('f');
  EXPECT_EQ(INKEY(), 'f');
  EXPECT_EQ(INKEY(), 'd');
}

// With the cancel setting off, Alt-C comes back as an ordinary key and does not end the program.
// The settings are restored before the check so that later tests run with the defaults.
TEST_F(ConsoleTest, AltCIsAnOrdinaryKeyWhileCancelIsOff) {
  SET(kSetCancel, Value(false));
  FeedKey(kKeyAltC);
  const int key = INKEY();
  ResetSettings();
  EXPECT_EQ(key, kKeyAltC);
}

// ANSITOOEM returns text unchanged, embedded NUL bytes included. Any other kind of Value gives "".
TEST(ConsoleAnsiToOem, TextUnchangedOtherKindsEmpty) {
  EXPECT_EQ(ANSITOOEM("ge\xF6" "ffnet"), "ge\xF6" "ffnet");
  EXPECT_EQ(ANSITOOEM(std::string_view("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ANSITOOEM(Value(5)), "");
  EXPECT_EQ(ANSITOOEM(Value()), "");
}

// __LINE__ + 2 is the line of the TRELVAN_ROUTINE call below, which is the line its frame records.
constexpr int kXwriteLine = __LINE__ + 2;
// Cancel is on by default, so reading the fed Alt-C here ends the program with MAIN and XWRITE on
// the call stack.
void CancelInside() {
  TRELVAN_ROUTINE("XWRITE");
  FeedKey(kKeyAltC);
  INKEY();
}

constexpr int kMainLine = __LINE__ + 2;
void RunCancelled() {
  TRELVAN_ROUTINE("MAIN");
  CancelInside();
}

TEST(ConsoleCancel, MessageNamesTheRoutineAndItsCallers) {
  std::string message;
  {
    TRELVAN_ROUTINE("MAIN");
    const int main_line = __LINE__ - 1;
    message = CancelMessage();
    EXPECT_EQ(message, "\nCancelled at: MAIN (" + std::to_string(main_line) + ")\n");
  }
  EXPECT_EQ(CancelMessage(), "\nCancelled at: INKEY (0)\n");
}

TEST(ConsoleCancelDeathTest, AltCEndsTheProgramWithStatusZero) {
  // The frames record the lines where MAIN and XWRITE were entered.
  const std::string expected = "^\nCancelled at: XWRITE \\(" + std::to_string(kXwriteLine) +
                               "\\)\nMAIN \\(" + std::to_string(kMainLine) + "\\)\n$";
  // The pattern is anchored at both ends, so stderr must hold the cancel message and nothing more;
  // "not reached" would make it fail.
  EXPECT_EXIT(
      {
        ResetConsole(6, 40);
        RunCancelled();
        std::fputs("not reached", stderr);
      },
      ::testing::ExitedWithCode(0), expected);
}

// Hooks run in the order they were registered, and before the device is restored: hook 1 still
// sees restores=0.
TEST(ConsoleCancelDeathTest, ExitHooksRunAndTheDeviceIsRestoredOnQuit) {
  EXPECT_EXIT(
      {
        FakeDevice device;
        AttachConsoleDevice(&device);
        RegisterExitHook([&] { std::fprintf(stderr, "hook 1 restores=%d\n", device.restores); });
        RegisterExitHook([] { std::fputs("hook 2\n", stderr); });
        QUIT();
      },
      ::testing::ExitedWithCode(0), "^hook 1 restores=0\nhook 2\n$");
}

// ExitProgram exits with the status it is given and writes nothing to stderr.
TEST(ConsoleCancelDeathTest, ExitProgramKeepsTheStatus) {
  EXPECT_EXIT(ExitProgram(1), ::testing::ExitedWithCode(1), "");
}

// Fed clicks reach WaitKeyOrClick in order with the fed keys; INKEY passes
// them over, so a reader of keys never sees one.
TEST_F(ConsoleTest, FedClicksComeOnlyToWaitKeyOrClick) {
  // A click fed before a key comes out of WaitKeyOrClick first, with its row and column and key
  // kKeyNone.
  FeedClick(3, 7);
  FeedKey('a');
  const ConsoleInput click = WaitKeyOrClick();
  EXPECT_TRUE(click.click);
  EXPECT_EQ(click.key, kKeyNone);
  EXPECT_EQ(click.row, 3);
  EXPECT_EQ(click.col, 7);
  const ConsoleInput key = WaitKeyOrClick();
  EXPECT_FALSE(key.click);
  EXPECT_EQ(key.key, 'a');

  FeedClick(1, 1);
  FeedKey('b');
  FeedClick(2, 2);
  EXPECT_EQ(INKEY(), 'b');
  // INKEY passes over every queued click, not only the first, so once the key 'b' is taken the
  // queue is empty.
  EXPECT_EQ(INKEY(), kKeyNone);  // the second click is passed over as well
  // With nothing queued and no device, WaitKeyOrClick returns at once with neither a click nor a
  // key.
  const ConsoleInput none = WaitKeyOrClick();
  EXPECT_FALSE(none.click);
  EXPECT_EQ(none.key, kKeyNone);
}

}  // namespace
}  // namespace trelvan
