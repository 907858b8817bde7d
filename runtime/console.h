// The console primitives: clearing, cursor positions, line-oriented output,
// writing at a position, polling and waiting for keys, and the ways the
// program ends (QUIT, Alt+C, ExitProgram).
//
// They all work on one process-wide screen model (screen.h). A terminal
// driver (terminal.h), when one is attached, shows the model and delivers
// the keys; without one the console is the model alone, and the keys are
// those fed with FeedKey, so that tests run the primitives without a
// terminal:
//
//   ResetConsole(25, 80);
//   FeedKey('x');
//   WAITKEY();   // returns "x"; row 1 reads "Press any key to continue...x"
//
// Rows and columns count from 0, as in screen.h.
#ifndef TRELVAN_RUNTIME_CONSOLE_H_
#define TRELVAN_RUNTIME_CONSOLE_H_

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/screen.h"
#include "runtime/value.h"

namespace trelvan {

// A key or a mouse click, as WaitKeyOrClick delivers it.
struct ConsoleInput {
  int key = 0;         // the key code; 0 for a click and when nothing can come
  bool click = false;  // a press of the left mouse button on cell (row, col)
  int row = 0;
  int col = 0;
};

// What shows the model and reads the keyboard: the terminal driver.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Brings the terminal up to date with `screen`. Unless `force` is set the
  // device may skip this when the last update was very recent.
  virtual void Show(const Screen& screen, bool force) = 0;
  // The next key code, waiting up to `timeout_ms` milliseconds for one
  // (0: a poll that never waits; negative: waits as long as it takes).
  // Returns 0 when none came, or when no key can come any more.
  virtual int ReadKey(int timeout_ms) = 0;
  // Puts the terminal back into its normal state; idempotent.
  virtual void Restore() = 0;
  // Switches the terminal's reports of mouse clicks on or off. ReadKey never
  // delivers a click, whether or not they are reported.
  virtual void ReportClicks(bool on) { (void)on; }
  // The next key or click, waiting as long as it takes; key 0 and no click
  // when nothing can come any more. Without click reports only keys come.
  virtual ConsoleInput ReadKeyOrClick() { return ConsoleInput{ReadKey(-1)}; }
};

// The process-wide screen model.
Screen& ConsoleScreen();

// Attaches the device that shows the model and reads the keys, or detaches
// it (nullptr). The console does not own it.
void AttachConsoleDevice(ConsoleDevice* device);

// For tests: a blank model of `rows` x `cols`, cursor at (0, 0), colour
// normal, no fed keys. The device stays as it was.
void ResetConsole(int rows = 25, int cols = 80);

// Queues a key code; INKEY delivers fed keys first, in order, before it
// asks the device.
void FeedKey(int code);

// Queues a mouse click on cell (`row`, `col`) behind the fed keys. Only
// WaitKeyOrClick delivers it; INKEY passes a fed click over.
void FeedClick(int row, int col);

// Switches the device's reports of mouse clicks on or off (see
// WaitKeyOrClick); without a device nothing happens.
void ReportClicks(bool on);

// Waits as INKEY(0) does (the wait hooks run, Alt+C cancels) for a key or a
// mouse click: fed keys and clicks first, in order, then the device, which
// reports clicks while ReportClicks(true) is in force. Key 0 and no click
// when nothing can come any more (no device and nothing fed).
ConsoleInput WaitKeyOrClick();

// SCROLL(): blanks the whole screen; the cursor does not move.
void SCROLL();
// SETPOS and DEVPOS: move the cursor (the output position).
void SETPOS(int nScreenRow, int nScreenCol);
void DEVPOS(int nScreenRow, int nScreenCol);
int ROW();
int COL();

// QOUT: moves to the start of a new line (Screen::NewLine), then writes the
// texts with the teletype rules of Screen::Write. With several values, one
// space stands between them; a number is shown as STR gives it without a
// width, a logical as ".T." or ".F.", a date as DTOC gives it, the absent
// value as "NIL", a list, block or object as nothing.
void QOUT();
void QOUT(std::string_view text);
void QOUT(std::initializer_list<Value> values);
// QQOUT: as QOUT, without moving to a new line first.
void QQOUT(std::string_view text);
void QQOUT(std::initializer_list<Value> values);

// DEVOUT: writes `cText` at the cursor in the current colour, without
// control bytes or wrapping; what lies past the last column is not shown.
// The cursor moves right by the length of the text.
void DEVOUT(std::string_view cText);

// INKEY(): the next waiting key, or 0 at once when there is none.
// INKEY(0): waits until a key comes. INKEY(n), n > 0: waits at most n
// seconds. Without a device, only fed keys come, and INKEY(0) returns 0
// when none is fed.
// Alt+C (302) read here ends the program while the cancel setting (SET 12)
// is on: see Cancel().
int INKEY();
int INKEY(double nSeconds);

// Writes "Press any key to continue..." as QOUT does and waits for a key
// (INKEY(0)); F1 is passed over and the wait goes on. A key 32 to 255 is
// written behind the prompt (QQOUT) and returned as a one-byte text; any
// other key gives a NUL byte.
std::string WAITKEY();

// Ends the program with exit status 0: ExitProgram(kExitOk).
[[noreturn]] void QUIT();

// The text of `xText` unchanged: the console shows the same bytes as the
// log file. "" for a value that is not a text.
std::string ANSITOOEM(const Value& xText);

// Registers `hook` to run once before the program ends through
// ExitProgram (QUIT, Alt+C, a run-time error) or EndConsole; hooks run in
// the order of registration, before the terminal is restored.
void RegisterExitHook(std::function<void()> hook);

// Registers `hook` to run before every wait for a key: INKEY(0), INKEY(n)
// with n > 0 and WAITKEY, whether or not a key is already waiting; not
// before a poll (INKEY()). WAITKEY runs them before it writes its prompt
// as well. Hooks run in the order of registration.
void RegisterWaitHook(std::function<void()> hook);

// The end of a program that returns normally: runs the exit hooks, brings
// the terminal up to date and restores it. Idempotent.
void EndConsole();

// Ends the program with `status` on every way out but a normal return:
// EndConsole(), then exit.
[[noreturn]] void ExitProgram(int status);

// The cancellation by Alt+C: ends the program at once with exit status 0.
// After EndConsole() it writes to standard error a line break,
// "Cancelled at: NAME (LINE)" for the innermost recorded routine (calltrace.h)
// and a line break, then for each calling routine "NAME (LINE)" and a line
// break.
[[noreturn]] void Cancel();

// The cancellation message Cancel() writes, for the routines active now.
std::string CancelMessage();

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_CONSOLE_H_
