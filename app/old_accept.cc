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

// The distinct three-byte pieces of kAcceptedTags, each as a number (first
// byte highest), in ascending order.
constexpr uint32_t Pack3(unsigned char a, unsigned char b, unsigned char c) {
  return (uint32_t{a} << 16) | (uint32_t{b} << 8) | uint32_t{c};
}

constexpr size_t kPieceCount = kAcceptedTags.size() - 2;

constexpr std::array<uint32_t, kPieceCount> MakeSortedPieces() {
  std::array<uint32_t, kPieceCount> pieces{};
  for (size_t i = 0; i < kPieceCount; ++i) {
    pieces[i] = Pack3(static_cast<unsigned char>(kAcceptedTags[i]),
                      static_cast<unsigned char>(kAcceptedTags[i + 1]),
                      static_cast<unsigned char>(kAcceptedTags[i + 2]));
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

constexpr std::array<uint32_t, kPieceCount> kSortedPieces = MakeSortedPieces();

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
  const uint32_t key = Pack3(static_cast<unsigned char>(cTag[0]),
                             static_cast<unsigned char>(cTag[1]),
                             static_cast<unsigned char>(cTag[2]));
  return std::binary_search(kSortedPieces.begin(), kSortedPieces.end(), key);
}

void AcceptOldField(std::string cField, RecordBuffer& rb) {
  AcceptOldFieldInPlace(cField, rb);
}

void AcceptOldFieldInPlace(std::string& cField, RecordBuffer& rb) {
  if (EMPTY(cField)) return;
  const std::string_view cTag = std::string_view(cField).substr(0, 3);
  if (!internal::IsAcceptedTag(cTag)) {
    XOUT(RecordNotePrefix(rb.nRecord) + cField, false);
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
