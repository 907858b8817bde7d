// Key codes, and the decoding of the bytes a terminal sends for a key.
//
// Codes: a character key is its byte value (32 to 255; a UTF-8 terminal's
// character is first turned into its Windows-1252 byte), Enter 13, Escape
// 27, Backspace 8, Tab 9, the control keys their control byte (Ctrl+A 1 ...
// Ctrl+Z 26), F1 28, F2 to F10 -1 to -9, F11 -40, F12 -41, Alt+letter 256
// plus the PC keyboard scan code of the letter (Alt+C 302), and the cursor
// keys the codes below. 0 means no key. The cursor keys share their codes
// with control keys (Left is Ctrl+S, 19), but no key other than Escape
// itself ever gives 27.
#ifndef TRELVAN_RUNTIME_KEYS_H_
#define TRELVAN_RUNTIME_KEYS_H_

#include <cstddef>
#include <string_view>

namespace trelvan {

enum KeyCode : int {
  kKeyNone = 0,
  kKeyHome = 1,
  kKeyPgDn = 3,
  kKeyRight = 4,
  kKeyUp = 5,
  kKeyEnd = 6,
  kKeyDel = 7,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyPgUp = 18,
  kKeyLeft = 19,
  kKeyIns = 22,
  kKeyDown = 24,
  kKeyEscape = 27,
  kKeyF1 = 28,
  kKeyF2 = -1,   // F2 to F10 count down to -9
  kKeyF10 = -9,
  kKeyF11 = -40,
  kKeyF12 = -41,
  kKeyShiftTab = 271,
  kKeyAltC = 302,
};

struct DecodedKey {
  int code = kKeyNone;  // the key; kKeyNone for bytes that are no key (a mouse report)
  size_t length = 0;    // bytes taken from the front; 0: wait for more bytes
  // A press of the left mouse button: true with the screen cell clicked
  // (0-based). `code` stays kKeyNone, so that a reader of keys passes it over.
  bool click = false;
  int row = 0;
  int col = 0;
};

// Decodes the first key at the front of `bytes` (which is not empty).
//
// When `bytes` may be the start of a longer sequence (an ESC alone, ESC "[",
// an unfinished UTF-8 character) and `complete` is false, returns length 0:
// the caller reads what else is available, waiting a few milliseconds at
// most, and calls again, with `complete` true when nothing more came. Then
// an ESC alone is Escape, ESC followed by a letter is that Alt key, and an
// unfinished sequence gives Escape for its ESC alone, the rest being keys of
// their own.
//
// Sequences for cursor and function keys (ESC "[" ..., ESC "O" ...) are
// taken whole; those not known, mouse reports among them, give kKeyNone, so
// that none is ever read as Escape. A mouse report in the extended form
// ESC "[<" button ";" column ";" row "M" (column and row from 1) for a press
// of the left button, with or without Shift, Alt or Ctrl, is a click on
// cell (row - 1, column - 1); releases (final "m"), other buttons, the wheel
// and motion are no click. An unfinished report is no key either, even when
// nothing more came: its bytes are dropped rather than read as Escape and
// typed characters.
DecodedKey DecodeKey(std::string_view bytes, bool complete);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_KEYS_H_
