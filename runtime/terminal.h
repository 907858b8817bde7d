// The terminal driver: shows the console's screen model on the terminal of
// standard input and output through ncurses and reads the keys from it.
//
// Every cell is one byte. Bytes 0x80 to 0xFF are shown as the Windows-1252
// characters they mean; control bytes that console writing does not act on
// (ESC among them) are shown as visible substitutes, so that no text can
// send a control sequence to the terminal. The terminal is brought up to
// date at most 20 times a second and only after a change, but always before
// a wait for a key and at the end.
//
// The terminal is restored on every way out: EndConsole() and ExitProgram()
// (console.h) restore it, so do QUIT and Alt+C; a return from main without
// them restores it at exit; SIGINT, SIGTERM and SIGHUP restore it, write the
// buffered appends (append_files.h) and then end the program by the signal.
//
// A poll for a key (INKEY()) looks at the terminal at most every 10 ms;
// keys read at once are taken one per poll.
//
// Mouse clicks are reported by the terminal only while the console asks for
// them (ReportClicks, console.h), and then only WaitKeyOrClick takes them;
// every way out that restores the terminal switches the reports off.
#ifndef TRELVAN_RUNTIME_TERMINAL_H_
#define TRELVAN_RUNTIME_TERMINAL_H_

#include <string>

namespace trelvan {

// The message on standard error when the terminal cannot be set up.
inline constexpr char kNoTerminalMessage[] =
    "\r\nInternal error : screen driver initialization failure\r\n";

// Sets up the terminal: standard input and output must be a terminal known
// to the terminal database that can address the cursor. Puts it into
// full-screen mode with keys read one by one, sizes the console's screen
// model to the terminal, blanks it and attaches the driver to the console.
// When the set-up fails, writes kNoTerminalMessage to standard error and
// exits with status 20 (kExitNoTerminal). Call once, before anything else.
void StartTerminal();

// Restores the terminal to its normal state; does nothing when it was not
// set up or is restored already.
void RestoreTerminal();

// The text a terminal shows for `byte` in a UTF-8 locale: the UTF-8 form of
// its Windows-1252 character; for a control byte, and for the five bytes the
// code page leaves undefined, a visible substitute (the Unicode control
// pictures U+2400 to U+241F and U+2421 for DEL, U+FFFD for the undefined).
std::string CellGlyph(unsigned char byte);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_TERMINAL_H_
