#include "runtime/keys.h"

#include "runtime/cp1252.h"

namespace trelvan {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;
// A control sequence longer than this is taken as garbage.
constexpr size_t kMaxSequence = 32;

constexpr DecodedKey kWait{kKeyNone, 0};

unsigned char At(std::string_view bytes, size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Alt+letter: 256 plus the letter's scan code on the PC keyboard (key set 1).
int AltKey(unsigned char letter) {
  static constexpr int kScanCode[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
  };
  const int index = (letter >= 'a') ? letter - 'a' : letter - 'A';
  return 256 + kScanCode[index];
}

// The final byte of ESC "[" ... or ESC "O" ..., with the first numeric
// parameter of the sequence (0 when there is none).
int CursorKey(unsigned char final_byte, int param) {
  switch (final_byte) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'Z': return kKeyShiftTab;
    case 'P': return kKeyF1;
    case 'Q': return kKeyF2;
    case 'R': return kKeyF2 - 1;  // F3
    case 'S': return kKeyF2 - 2;  // F4
    case '~': break;
    default: return kKeyNone;
  }
  switch (param) {
    case 1: case 7: return kKeyHome;
    case 2: return kKeyIns;
    case 3: return kKeyDel;
    case 4: case 8: return kKeyEnd;
    case 5: return kKeyPgUp;
    case 6: return kKeyPgDn;
    case 11: return kKeyF1;
    case 12: case 13: case 14: case 15: return kKeyF2 - (param - 12);  // F2..F5
    case 17: case 18: case 19: case 20: case 21:
      return kKeyF2 - (param - 13);  // F6..F10
    case 23: return kKeyF11;
    case 24: return kKeyF12;
    default: return kKeyNone;
  }
}

// A mouse report in the extended form: bytes[0..2] are ESC "[<", then the
// button, the column and the row as decimal numbers separated by ";", and
// "M" for a press or "m" for a release.
DecodedKey DecodeSgrMouse(std::string_view bytes, bool complete) {
  constexpr int kModifierBits = 4 | 8 | 16;  // Shift, Alt, Ctrl
  constexpr int kLargest = 100000;           // a number is not taken further
  const size_t n = bytes.size();
  int numbers[3] = {0, 0, 0};
  bool has_digits[3] = {false, false, false};
  size_t count = 0;  // separators seen
  size_t i = 3;
  for (; i < n && i < kMaxSequence; ++i) {
    const unsigned char c = At(bytes, i);
    if (c >= '0' && c <= '9') {
      if (count < 3 && numbers[count] < kLargest) numbers[count] = numbers[count] * 10 + (c - '0');
      if (count < 3) has_digits[count] = true;
    } else if (c == ';') {
      ++count;
    } else {
      break;
    }
  }
  if (i == n) return complete ? DecodedKey{kKeyNone, n} : kWait;
  const unsigned char final_byte = At(bytes, i);
  // Cut off or too long: the report so far is dropped.
  if (i == kMaxSequence || final_byte < 0x40 || final_byte > 0x7E) return {kKeyNone, i};
  DecodedKey key{kKeyNone, i + 1};
  const bool well_formed = count == 2 && has_digits[0] && has_digits[1] && has_digits[2] &&
                           numbers[1] >= 1 && numbers[2] >= 1;
  if (final_byte == 'M' && well_formed && (numbers[0] & ~kModifierBits) == 0) {
    key.click = true;
    key.row = numbers[2] - 1;
    key.col = numbers[1] - 1;
  }
  return key;
}

// ESC "[" ...: bytes[0] is ESC, bytes[1] is "[".
DecodedKey DecodeCsi(std::string_view bytes, bool complete) {
  const size_t n = bytes.size();
  if (n < 3) return complete ? DecodedKey{kKeyEscape, 1} : kWait;
  // The Linux console's F1 to F5: ESC "[[" and a letter A to E.
  if (At(bytes, 2) == '[') {
    if (n < 4) return complete ? DecodedKey{kKeyEscape, 1} : kWait;
    const unsigned char c = At(bytes, 3);
    if (c >= 'A' && c <= 'E') return {c == 'A' ? kKeyF1 : kKeyF2 - (c - 'B'), 4};
    return {kKeyNone, 4};
  }
  // A mouse report in the old form: ESC "[M" and three bytes.
  if (At(bytes, 2) == 'M') {
    if (n < 6 && !complete) return kWait;
    return {kKeyNone, n < 6 ? n : 6};
  }
  if (At(bytes, 2) == '<') return DecodeSgrMouse(bytes, complete);
  size_t i = 2;
  int param = 0;
  bool first_param = true;
  bool private_marker = false;  // "<", "=", ">" or "?": a report, not a key
  while (i < n && i < kMaxSequence && At(bytes, i) >= 0x20 && At(bytes, i) <= 0x3F) {
    const unsigned char c = At(bytes, i);
    if (c >= '0' && c <= '9') {
      if (first_param && param < 1000) param = param * 10 + (c - '0');
    } else if (c == ';') {
      first_param = false;
    } else if (c >= '<') {
      private_marker = true;
    }
    ++i;
  }
  if (i == n) return complete ? DecodedKey{kKeyEscape, 1} : kWait;
  const unsigned char final_byte = At(bytes, i);
  if (final_byte < 0x40 || final_byte > 0x7E) return {kKeyEscape, 1};
  return {private_marker ? kKeyNone : CursorKey(final_byte, param), i + 1};
}

// ESC "O" ...: bytes[0] is ESC, bytes[1] is "O".
DecodedKey DecodeSs3(std::string_view bytes, bool complete) {
  if (bytes.size() < 3) return complete ? DecodedKey{AltKey('O'), 2} : kWait;
  const unsigned char c = At(bytes, 2);
  if (c == 'M') return {kKeyEnter, 3};  // Enter of the numeric keypad
  if (c >= 0x40 && c <= 0x7E) return {CursorKey(c, 0), 3};
  return {AltKey('O'), 2};
}

DecodedKey DecodeEscape(std::string_view bytes, bool complete) {
  if (bytes.size() < 2) return complete ? DecodedKey{kKeyEscape, 1} : kWait;
  const unsigned char second = At(bytes, 1);
  if (second == '[') return DecodeCsi(bytes, complete);
  if (second == 'O') return DecodeSs3(bytes, complete);
  if (IsLetter(second)) return {AltKey(second), 2};
  return {kKeyEscape, 1};
}

// Bytes from 0x80 up: a UTF-8 character, turned into its Windows-1252 byte
// (kKeyNone when the code page lacks it); a byte that starts no valid UTF-8
// character is taken as the key of that byte, as a Latin terminal sends it.
DecodedKey DecodeHighByte(std::string_view bytes, bool complete) {
  const unsigned char lead = At(bytes, 0);
  size_t length = 0;
  char32_t ch = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07, minimum = 0x10000;
  } else {
    return {lead, 1};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return complete ? DecodedKey{lead, 1} : kWait;
    const unsigned char c = At(bytes, i);
    if ((c & 0xC0) != 0x80) return {lead, 1};
    ch = (ch << 6) | (c & 0x3F);
  }
  if (ch < minimum || ch > 0x10FFFF) return {lead, 1};
  const int byte = UnicodeToCp1252(ch);
  return {byte >= 0x20 ? byte : kKeyNone, length};
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool complete) {
  if (bytes.empty()) return kWait;
  const unsigned char first = At(bytes, 0);
  if (first == kEsc) return DecodeEscape(bytes, complete);
  if (first == kDel) return {kKeyBackspace, 1};
  if (first >= 0x80) return DecodeHighByte(bytes, complete);
  return {first, 1};  // NUL gives kKeyNone: Ctrl+Space is no key
}

}  // namespace trelvan
