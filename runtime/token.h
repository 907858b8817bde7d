// Splitting a text into tokens at delimiter bytes.
//
// The delimiter set is a text whose every byte is a delimiter; an empty set
// means the default set of 26 bytes (kDefaultTokenDelimiters): NUL, TAB, LF,
// FF, 0x1A, space, 0x8A, 0x8C and , . ; : ! ? / \ < > ( ) # & % + - *.
//
// The skip width is the largest number of successive delimiters passed over
// before a token starts. 1: every delimiter ends a token, so adjacent
// delimiters enclose an empty token. 0 (or less): unlimited, a run of
// delimiters acts as one and leading delimiters are passed over.
//
//   NUMTOKEN("a\x1F\x1F" "b", "\x1F", 1) == 3    // "a", "", "b"
//   NUMTOKEN("a::b", ":") == 2                   // "a", "b"
//   TOKEN("433 Titel : Zusatz", ":", 2) == " Zusatz"
//   TOKEN("a:b::", ":") == "b"                   // last token
//
// A delimiter at the very end of the text adds no token.
#ifndef TRELVAN_RUNTIME_TOKEN_H_
#define TRELVAN_RUNTIME_TOKEN_H_

#include <string>
#include <string_view>

namespace trelvan {

inline constexpr std::string_view kDefaultTokenDelimiters(
    "\x00\x09\x0A\x0C\x1A\x20\x8A\x8C,.;:!?/\\<>()#&%+-*", 26);

// The nIndex-th token of cText (counted from 1), "" when there is no such
// token. nIndex 0 (or less) asks for the last token, trailing delimiters
// disregarded.
std::string TOKEN(std::string_view cText, std::string_view cDelims = {},
                  long long nIndex = 0, long long nSkip = 0);

// How many tokens cText has.
long long NUMTOKEN(std::string_view cText, std::string_view cDelims = {},
                   long long nSkip = 0);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_TOKEN_H_
