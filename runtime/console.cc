/*
 * Keeps one process-wide console: the screen model, an optional device, queued fed input and two
 * hook lists. Each primitive that changes the model then lets the device show it without forcing a
 * redraw. Key reads take fed input first and the device after; each wait runs the wait hooks
 * first, and an Alt+C read while the cancel setting is on ends the program. ExitProgram and Cancel
 * both go through EndConsole, which runs only once: exit hooks in order, then a forced show and a
 * restore of the device.
 */
#include "runtime/console.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "runtime/calltrace.h"
#include "runtime/date.h"
#include "runtime/exit_status.h"
#include "runtime/keys.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

constexpr int kDefaultRows = 25;
constexpr int kDefaultCols = 80;
constexpr std::string_view kKeyPrompt = "Press any key to continue...";

// fed_keys keeps keys and clicks in the order they were fed; ended keeps the end sequence from
// running twice.
struct Console {
  Screen screen{kDefaultRows, kDefaultCols};
  ConsoleDevice* device = nullptr;
  std::deque<ConsoleInput> fed_keys;  // fed keys and clicks
  std::vector<std::function<void()>> exit_hooks;
  std::vector<std::function<void()>> wait_hooks;
  bool ended = false;
};

Console& TheConsole() {
  static Console* console = new Console;  // never destroyed: usable at exit
  return *console;
}

// Lets the device catch up after a change; it limits the refresh rate.
void Changed() {
  Console& console = TheConsole();
  if (console.device != nullptr) console.device->Show(console.screen, false);
}

// Any other kind of value, such as a list, block or object, gives an empty text.
std::string ValueText(const Value& value) {
  if (value.IsText()) return value.Text();
  if (value.IsNumber()) return STR(value.Number());
  if (value.IsLogical()) return value.Logical() ? ".T." : ".F.";
  if (value.IsDate()) return DTOC(value.DateValue());
  if (value.IsAbsent()) return "NIL";
  return "";
}

std::string JoinValues(std::initializer_list<Value> values) {
  std::string text;
  bool first = true;
  for (const Value& value : values) {
    if (!first) text += ' ';
    text += ValueText(value);
    first = false;
  }
  return text;
}

// Only a logical false turns cancelling off; a setting of any other kind counts as on.
bool CancelSettingOn() {
  const Value cancel = SET(kSetCancel);
  return !cancel.IsLogical() || cancel.Logical();
}

// The next key from the fed keys or the device; 0 when none came.
void RunWaitHooks() {
  Console& console = TheConsole();
  // A hook may register another one; index access stays valid.
  for (size_t i = 0; i < console.wait_hooks.size(); ++i) {
    // Copied before the call: a registration inside the hook may grow the vector and move the
    // function that is running.
    auto hook = console.wait_hooks[i];
    hook();
  }
}

// A poll (timeout 0) skips the wait hooks. Fed clicks ahead of a fed key are dropped, and without
// a device an empty queue gives kKeyNone at once, whatever the timeout.
int NextKey(int timeout_ms) {
  Console& console = TheConsole();
  if (timeout_ms != 0) RunWaitHooks();
  while (!console.fed_keys.empty()) {
    const ConsoleInput input = console.fed_keys.front();
    console.fed_keys.pop_front();
    if (!input.click) return input.key;  // a fed click is no key
  }
  if (console.device == nullptr) return kKeyNone;
  // A poll lets the terminal catch up; a wait brings it up to date first.
  console.device->Show(console.screen, timeout_ms != 0);
  return console.device->ReadKey(timeout_ms);
}

// Cancel never returns, so Alt+C comes back from here only while the cancel setting is off.
int ReadKeyChecked(int timeout_ms) {
  const int code = NextKey(timeout_ms);
  if (code == kKeyAltC && CancelSettingOn()) Cancel();
  return code;
}

}  // namespace

Screen& ConsoleScreen() { return TheConsole().screen; }

void AttachConsoleDevice(ConsoleDevice* device) { TheConsole().device = device; }

void ResetConsole(int rows, int cols) {
  Console& console = TheConsole();
  console.screen = Screen(rows, cols);
  console.fed_keys.clear();
}

void FeedKey(int code) { TheConsole().fed_keys.push_back(ConsoleInput{code}); }

void FeedClick(int row, int col) {
  TheConsole().fed_keys.push_back(ConsoleInput{kKeyNone, true, row, col});
}

void ReportClicks(bool on) {
  Console& console = TheConsole();
  if (console.device != nullptr) console.device->ReportClicks(on);
}

// Unlike NextKey, it delivers a fed click; with nothing fed and no device the default input (key
// 0, no click) comes back.
ConsoleInput WaitKeyOrClick() {
  Console& console = TheConsole();
  RunWaitHooks();
  ConsoleInput input;
  if (!console.fed_keys.empty()) {
    input = console.fed_keys.front();
    console.fed_keys.pop_front();
  } else if (console.device != nullptr) {
    console.device->Show(console.screen, true);
    input = console.device->ReadKeyOrClick();
  }
  if (!input.click && input.key == kKeyAltC && CancelSettingOn()) Cancel();
  return input;
}

void SCROLL() {
  ConsoleScreen().Clear();
  Changed();
}

void SETPOS(int nScreenRow, int nScreenCol) {
  ConsoleScreen().SetPos(nScreenRow, nScreenCol);
  Changed();
}

void DEVPOS(int nScreenRow, int nScreenCol) { SETPOS(nScreenRow, nScreenCol); }

int ROW() { return ConsoleScreen().Row(); }
int COL() { return ConsoleScreen().Col(); }

void QOUT() {
  ConsoleScreen().NewLine();
  Changed();
}

void QOUT(std::string_view text) {
  ConsoleScreen().NewLine();
  ConsoleScreen().Write(text);
  Changed();
}

void QOUT(std::initializer_list<Value> values) { QOUT(JoinValues(values)); }

void QQOUT(std::string_view text) {
  ConsoleScreen().Write(text);
  Changed();
}

void QQOUT(std::initializer_list<Value> values) { QQOUT(JoinValues(values)); }

void DEVOUT(std::string_view cText) {
  ConsoleScreen().PutAtCursor(cText);
  Changed();
}

int INKEY() { return ReadKeyChecked(0); }

int INKEY(double nSeconds) {
  // Zero, negative values and NaN all fail this test and wait without limit.
  if (!(nSeconds > 0)) return ReadKeyChecked(-1);
  // Rounds up to whole milliseconds: INKEY(0.0004) waits 1 ms, and INKEY(2e6) is held at
  // 1000000000 ms so the value fits an int.
  const double ms = std::ceil(nSeconds * 1000.0);
  return ReadKeyChecked(ms > 1e9 ? 1000000000 : static_cast<int>(ms));
}

std::string WAITKEY() {
  // Before the prompt, so that what the hooks show stands above it.
  RunWaitHooks();
  QOUT(kKeyPrompt);
  // INKEY(0) runs the wait hooks a second time, now after the prompt.
  int key = INKEY(0);
  // F1 asks for help, and there is none: the wait goes on.
  while (key == kKeyF1) key = INKEY(0);
  if (key >= 32 && key <= 255) {
    const std::string text(1, static_cast<char>(key));
    QQOUT(text);
    return text;
  }
  // Function keys, and 0 when no key can come, give a one-byte NUL text.
  return std::string(1, '\0');
}

void QUIT() { ExitProgram(kExitOk); }

std::string ANSITOOEM(const Value& xText) { return xText.IsText() ? xText.Text() : ""; }

void RegisterExitHook(std::function<void()> hook) {
  TheConsole().exit_hooks.push_back(std::move(hook));
}

void RegisterWaitHook(std::function<void()> hook) {
  TheConsole().wait_hooks.push_back(std::move(hook));
}

// The flag is set before the hooks run, so a hook that ends the program again returns here at
// once.
void EndConsole() {
  Console& console = TheConsole();
  if (console.ended) return;
  console.ended = true;
  // A hook may register another one; index access stays valid.
  for (size_t i = 0; i < console.exit_hooks.size(); ++i) {
    auto hook = console.exit_hooks[i];
    hook();
  }
  if (console.device != nullptr) {
    console.device->Show(console.screen, true);
    console.device->Restore();
  }
}

void ExitProgram(int status) {
  EndConsole();
  std::fflush(nullptr);
  std::exit(status);
}

std::string CancelMessage() {
  const std::vector<RoutineFrame> stack = CallStack();
  std::string message = "\n";
  if (stack.empty()) {
    message += "Cancelled at: INKEY (0)\n";
    return message;
  }
  char line[512];
  std::snprintf(line, sizeof line, "Cancelled at: %s (%i)\n", stack[0].name, stack[0].line);
  message += line;
  for (size_t i = 1; i < stack.size(); ++i) {
    std::snprintf(line, sizeof line, "%s (%u)\n", stack[i].name,
                  static_cast<unsigned>(stack[i].line));
    message += line;
  }
  return message;
}

void Cancel() {
  // Built before EndConsole, so the exit hooks cannot change the stack it names; written only
  // after the terminal is restored.
  const std::string message = CancelMessage();
  EndConsole();
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(nullptr);
  std::exit(kExitOk);
}

}  // namespace trelvan
