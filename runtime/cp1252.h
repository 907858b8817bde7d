// The Windows-1252 code page, in which the converter's messages carry their
// national letters: the console shows a byte as the character it means here,
// and a character typed on a UTF-8 terminal becomes the byte that means it.
#ifndef TRELVAN_RUNTIME_CP1252_H_
#define TRELVAN_RUNTIME_CP1252_H_

namespace trelvan {

// The Unicode character of `byte`; 0 for the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). Bytes below 0x80 are ASCII and
// map to themselves, control bytes included.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte that means `ch`, or -1 when the code page has no such character.
int UnicodeToCp1252(char32_t ch);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_CP1252_H_
