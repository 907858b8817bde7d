#include "app/old_accept.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "app/assemble.h"
#include "app/medium_code.h"
#include "app/xout.h"
#include "runtime/text.h"
#include "runtime/token.h"

namespace trelvan {
namespace {

using internal::kAcceptedTags;
static_assert(kAcceptedTags.size() == 171);

// The three-byte pieces of kAcceptedTags as bits of a table: every byte of
// the list has a code (its bytes are few: "#" and digits), and the piece
// with codes a, b, c is bit (a * K + b) * K + c, K the number of codes.
constexpr unsigned char kNoCode = 0xFF;

constexpr std::array<unsigned char, 256> MakeByteCodes() {
  std::array<unsigned char, 256> codes{};
  codes.fill(kNoCode);
  unsigned char next = 0;
  for (const char c : kAcceptedTags) {
    unsigned char& code = codes[static_cast<unsigned char>(c)];
    if (code == kNoCode) code = next++;
  }
  return codes;
}

constexpr std::array<unsigned char, 256> kByteCodes = MakeByteCodes();

constexpr size_t CountCodes() {
  size_t count = 0;
  for (const unsigned char code : kByteCodes) count += code != kNoCode;
  return count;
}

constexpr size_t kCodes = CountCodes();
static_assert(kCodes <= 16, "the piece table stays small");
constexpr size_t kPieceBits = kCodes * kCodes * kCodes;

constexpr size_t PieceIndex(unsigned char a, unsigned char b, unsigned char c) {
  return (static_cast<size_t>(kByteCodes[a]) * kCodes + kByteCodes[b]) * kCodes +
         kByteCodes[c];
}

constexpr std::array<uint64_t, (kPieceBits + 63) / 64> MakePieceTable() {
  std::array<uint64_t, (kPieceBits + 63) / 64> bits{};
  for (size_t i = 0; i + 2 < kAcceptedTags.size(); ++i) {
    const size_t index = PieceIndex(static_cast<unsigned char>(kAcceptedTags[i]),
                                    static_cast<unsigned char>(kAcceptedTags[i + 1]),
                                    static_cast<unsigned char>(kAcceptedTags[i + 2]));
    bits[index / 64] |= uint64_t{1} << (index % 64);
  }
  return bits;
}

constexpr std::array<uint64_t, (kPieceBits + 63) / 64> kPieceTable = MakePieceTable();

constexpr std::string_view kStatementMark = " ; ";

// TOKEN with its default skip width: a run of delimiters counts as one.
std::string Piece(std::string_view cText, std::string_view cDelim,
                  long long nIndex) {
  return ALLTRIM(TOKEN(cText, cDelim, nIndex));
}

// A 433 line "433 extent : other details ; dimensions" becomes the lines
// 433, 434 and 435. The parts before the last one are appended here; the
// last one is returned for the caller to append.
std::string SplitExtent(std::string cField, RecordBuffer& rb) {
  if (Contains(":", cField)) {
    rb.aFields.push_back(Piece(cField, ":", 1));
    cField = Piece(cField, ":", 2);  // text behind a second colon is lost
    if (Contains(kStatementMark, cField)) {
      rb.aFields.push_back("434 " + Piece(cField, ";", 1));
      cField = "435 " + Piece(cField, ";", 2);
    } else {
      cField.insert(0, "434 ");
    }
  }
  // Without a colon this is the only split. After one, it acts only when
  // the text behind the colon began with "; ": the bare "434" is appended.
  if (Contains(kStatementMark, cField)) {
    rb.aFields.push_back(Piece(cField, ";", 1));
    cField = "435 " + Piece(cField, ";", 2);
  }
  return cField;
}

// Characters 4 on are those right after the tag, so an indicator letter or
// blank there never matches.
void MediaFromCarrier(std::string_view cField, RecordBuffer& rb) {
  if (UpperAt(cField, 4, "CD/")) {
    AddMediumCode(rb.cMedia, 'd');
  } else if (UpperAt(cField, 4, "CAS/")) {
    AddMediumCode(rb.cMedia, 'c');
  }
}

}  // namespace

bool internal::IsAcceptedTag(std::string_view cTag) {
  if (cTag.size() != 3) return kAcceptedTags.find(cTag) != std::string_view::npos;
  const auto a = static_cast<unsigned char>(cTag[0]);
  const auto b = static_cast<unsigned char>(cTag[1]);
  const auto c = static_cast<unsigned char>(cTag[2]);
  // A byte that is not in the list cannot be part of it.
  if (kByteCodes[a] == kNoCode || kByteCodes[b] == kNoCode || kByteCodes[c] == kNoCode) {
    return false;
  }
  const size_t index = PieceIndex(a, b, c);
  return (kPieceTable[index / 64] >> (index % 64)) & 1;
}

void AcceptOldField(std::string cField, RecordBuffer& rb) {
  AcceptOldFieldInPlace(cField, rb);
}

void AcceptOldFieldInPlace(std::string& cField, RecordBuffer& rb) {
  if (EMPTY(cField)) return;
  const std::string_view cTag = std::string_view(cField).substr(0, 3);
  if (!internal::IsAcceptedTag(cTag)) {
    NoteRecordLine(rb.nRecord, cField);
    return;
  }
  if (cTag == "433") {
    cField = SplitExtent(std::move(cField), rb);
  } else if (cTag == "700") {
    MediaFromCarrier(cField, rb);
  }
  if (!EMPTY(cField)) rb.aFields.push_back(std::move(cField));
}

}  // namespace trelvan
