#include "runtime/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace trelvan {
namespace {

TEST(DecodeKey, KeysAndSequences) {
  struct Case {
    std::string bytes;
    bool complete;  // nothing more came within the grace time
    int code;
    size_t length;  // bytes taken; 0: wait for more
  };
  const Case cases[] = {
      // Character keys are their byte; the control keys their control byte.
      {"x", false, 'x', 1},
      {" ", false, 32, 1},
      {"~", false, 126, 1},
      {"\r", false, kKeyEnter, 1},
      {"\t", false, kKeyTab, 1},
      {"\x7f", false, kKeyBackspace, 1},
      {"\x08", false, kKeyBackspace, 1},
      {"\x03", false, 3, 1},
      {std::string("\0", 1), false, kKeyNone, 1},
      {"ab", false, 'a', 1},

      // Escape: alone only once nothing more came; ESC ESC is Escape twice.
      {"\x1b", false, kKeyNone, 0},
      {"\x1b", true, kKeyEscape, 1},
      {"\x1b\x1b", false, kKeyEscape, 1},
      {"\x1b" "1", false, kKeyEscape, 1},
      {"\x1b\r", false, kKeyEscape, 1},

      // Alt+letter, either case: 256 + scan code.
      {"\x1b" "c", false, kKeyAltC, 2},
      {"\x1b" "C", false, kKeyAltC, 2},
      {"\x1b" "a", false, 286, 2},
      {"\x1b" "q", false, 272, 2},
      {"\x1b" "z", false, 300, 2},
      {"\x1b" "m", false, 306, 2},

      // Cursor keys, normal and application mode, with modifiers.
      {"\x1b[A", false, kKeyUp, 3},
      {"\x1b[B", false, kKeyDown, 3},
      {"\x1b[C", false, kKeyRight, 3},
      {"\x1b[D", false, kKeyLeft, 3},
      {"\x1bOD", false, kKeyLeft, 3},
      {"\x1bOC", false, kKeyRight, 3},
      {"\x1b[1;5D", false, kKeyLeft, 6},
      {"\x1b[H", false, kKeyHome, 3},
      {"\x1b[F", false, kKeyEnd, 3},
      {"\x1b[1~", false, kKeyHome, 4},
      {"\x1b[2~", false, kKeyIns, 4},
      {"\x1b[3~", false, kKeyDel, 4},
      {"\x1b[4~", false, kKeyEnd, 4},
      {"\x1b[5~", false, kKeyPgUp, 4},
      {"\x1b[6~", false, kKeyPgDn, 4},
      {"\x1b[Z", false, kKeyShiftTab, 3},
      {"\x1bOM", false, kKeyEnter, 3},

      // Function keys in the forms of xterm, the VT220 and the Linux console.
      {"\x1bOP", false, kKeyF1, 3},
      {"\x1bOQ", false, -1, 3},
      {"\x1bOR", false, -2, 3},
      {"\x1bOS", false, -3, 3},
      {"\x1b[11~", false, kKeyF1, 5},
      {"\x1b[15~", false, -4, 5},
      {"\x1b[17~", false, -5, 5},
      {"\x1b[21~", false, kKeyF10, 5},
      {"\x1b[23~", false, kKeyF11, 5},
      {"\x1b[24~", false, kKeyF12, 5},
      {"\x1b[1;2P", false, kKeyF1, 6},
      {"\x1b[[A", false, kKeyF1, 4},
      {"\x1b[[E", false, -4, 4},

      // A sequence split across reads waits; it is never Escape.
      {"\x1b[", false, kKeyNone, 0},
      {"\x1b[1", false, kKeyNone, 0},
      {"\x1b[1;5", false, kKeyNone, 0},
      {"\x1bO", false, kKeyNone, 0},
      {"\x1b[[", false, kKeyNone, 0},
      {"\x1b[M ", false, kKeyNone, 0},
      {"\x1b[A\x1b", false, kKeyUp, 3},

      // Nothing more came: the ESC alone is Escape, ESC "O" is Alt+O.
      {"\x1b[", true, kKeyEscape, 1},
      {"\x1b[1;", true, kKeyEscape, 1},
      {"\x1bO", true, 280, 2},

      // Sequences that are no key are taken whole and give no key.
      {"\x1b[M !!", false, kKeyNone, 6},
      {"\x1b[<0;10;5M", false, kKeyNone, 10},
      {"\x1b[<0;10;5m", false, kKeyNone, 10},
      {"\x1b[99~", false, kKeyNone, 5},
      {"\x1b[200~", false, kKeyNone, 6},
      {"\x1b[I", false, kKeyNone, 3},

      // UTF-8 characters become their Windows-1252 byte.
      {"\xc3\xb6", false, 0xF6, 2},
      {"\xc3\x84", false, 0xC4, 2},
      {"\xc2\xa7", false, 0xA7, 2},
      {"\xe2\x82\xac", false, 0x80, 3},
      {"\xe2\x80\x9e", false, 0x84, 3},
      {"\xe2\x88\x9e", false, kKeyNone, 3},        // no such character in the code page
      {"\xf0\x9f\x98\x80", false, kKeyNone, 4},
      {"\xc2\x85", false, kKeyNone, 2},            // a C1 control: no key
      {"\xc3", false, kKeyNone, 0},
      {"\xe2\x82", false, kKeyNone, 0},
      // Bytes that start no UTF-8 character are keys of their own (a Latin
      // terminal sends them).
      {"\xc3", true, 0xC3, 1},
      {"\xf6", false, 0xF6, 1},
      {"\xc3x", false, 0xC3, 1},
      {"\xe0\x80\x80", false, 0xE0, 1},           // overlong
      {"\xa0", false, 0xA0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.complete ? " complete" : ""));
    const DecodedKey key = DecodeKey(c.bytes, c.complete);
    EXPECT_EQ(key.code, c.code);
    EXPECT_EQ(key.length, c.length);
  }
}

// Mouse reports in the extended form: a press of the left button is a
// click with a 0-based cell, everything else is no click; none is a key.
TEST(DecodeKey, MouseReports) {
  const std::string long_report = "\x1b[<0;" + std::string(40, '1') + ";5M";
  struct Case {
    std::string bytes;
    bool complete;
    size_t length;  // bytes taken; 0: wait for more
    bool click;
    int row;
    int col;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M", false, 10, true, 4, 9},
      {"\x1b[<0;1;1M", false, 9, true, 0, 0},
      {"\x1b[<0;200;100M", false, 13, true, 99, 199},
      {"\x1b[<0;10;5Mq", false, 10, true, 4, 9},   // the next key stays
      {"\x1b[<4;3;2M", false, 9, true, 1, 2},      // with Shift
      {"\x1b[<24;3;2M", false, 10, true, 1, 2},    // with Alt and Ctrl
      {"\x1b[<0;10;5m", false, 10, false, 0, 0},   // a release
      {"\x1b[<1;10;5M", false, 10, false, 0, 0},   // middle button
      {"\x1b[<2;10;5M", false, 10, false, 0, 0},   // right button
      {"\x1b[<32;10;5M", false, 11, false, 0, 0},  // motion with the button held
      {"\x1b[<64;10;5M", false, 11, false, 0, 0},  // wheel
      // Unfinished: wait for the rest; when nothing more came the bytes are
      // dropped, never read as Escape.
      {"\x1b[<", false, 0, false, 0, 0},
      {"\x1b[<0;10;", false, 0, false, 0, 0},
      {"\x1b[<0;10;5", false, 0, false, 0, 0},
      {"\x1b[<0;10", true, 7, false, 0, 0},
      {"\x1b[<", true, 3, false, 0, 0},
      // Garbage: malformed reports are taken whole and are no click; a report
      // cut off by another byte is dropped up to that byte.
      {"\x1b[<0;0;5M", false, 9, false, 0, 0},
      {"\x1b[<0;10M", false, 8, false, 0, 0},
      {"\x1b[<;10;5M", false, 9, false, 0, 0},
      {"\x1b[<0;10;5;7M", false, 12, false, 0, 0},
      {"\x1b[<0;10;5\r", false, 9, false, 0, 0},
      {"\x1b[<0:10;5M", false, 4, false, 0, 0},
      {long_report, false, 32, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.complete ? " complete" : ""));
    const DecodedKey key = DecodeKey(c.bytes, c.complete);
    EXPECT_EQ(key.code, kKeyNone);
    EXPECT_EQ(key.length, c.length);
    EXPECT_EQ(key.click, c.click);
    if (c.click) {
      EXPECT_EQ(key.row, c.row);
      EXPECT_EQ(key.col, c.col);
    }
  }
}

// Read as the terminal reads keys, a stream of clicks, releases and keys
// gives the keys alone, in order.
TEST(DecodeKey, MouseReportsAmongKeysGiveOnlyTheKeys) {
  const std::string stream =
      "a\x1b[<0;10;5M\x1b[<0;10;5m\x1b[A\x1b[<64;1;1M\r\x1b[<0;3;2M\x1b[<0;3;2m\x1b";
  std::string_view rest = stream;
  std::vector<int> keys;
  int clicks = 0;
  while (!rest.empty()) {
    DecodedKey key = DecodeKey(rest, false);
    if (key.length == 0) key = DecodeKey(rest, true);
    ASSERT_GT(key.length, 0u);
    rest.remove_prefix(key.length);
    if (key.code != kKeyNone) keys.push_back(key.code);
    if (key.click) ++clicks;
  }
  EXPECT_EQ(keys, (std::vector<int>{'a', kKeyUp, kKeyEnter, kKeyEscape}));
  EXPECT_EQ(clicks, 2);
}

// No byte sequence other than an ESC on its own decodes as Escape: every
// function and cursor key of the table above, cut at every length and
// decoded as a stream, gives its key or waits.
TEST(DecodeKey, PrefixesOfKeySequencesNeverGiveEscape) {
  const char* const sequences[] = {
      "\x1b[A", "\x1b[1;5D", "\x1bOP", "\x1b[11~", "\x1b[24~", "\x1b[[A", "\x1b[Z",
      "\x1b[<0;10;5M", "\x1b[M !!",
  };
  for (const char* sequence : sequences) {
    const std::string bytes(sequence);
    for (size_t n = 1; n < bytes.size(); ++n) {
      SCOPED_TRACE(testing::PrintToString(bytes.substr(0, n)));
      const DecodedKey key = DecodeKey(std::string_view(bytes).substr(0, n), false);
      EXPECT_EQ(key.length, 0u);
    }
    EXPECT_NE(DecodeKey(bytes, false).code, kKeyEscape);
  }
}

}  // namespace
}  // namespace trelvan
