#include "app/old_accept.h"

#include <string_view>
#include <utility>

#include "app/medium_code.h"
#include "app/xout.h"
#include "runtime/text.h"
#include "runtime/token.h"

namespace trelvan {
namespace {

// The accepted MAB2 tags, each between two "#". The two empty slots ("##"
// after 347 and after 471) belong to the list: membership is plain
// containment in this text, so "7##" and "1##" are accepted too.
constexpr std::string_view kAcceptedTags =
    "#089#100#101#104#200#304#310#331#333#335#340#341#342#343#344#345#346"
    "#347##359#403#410#411#412#425#433#434#435#437#451#461#471##501#535#540"
    "#541#542#544#551#575#700#710#750#";
static_assert(kAcceptedTags.size() == 171);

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

void AcceptOldField(std::string cField, RecordBuffer& rb) {
  if (EMPTY(cField)) return;
  const std::string_view cTag = std::string_view(cField).substr(0, 3);
  if (kAcceptedTags.find(cTag) == std::string_view::npos) {
    XOUT(STR(static_cast<double>(rb.nRecord + 1), 6, 0) + ": " + cField,
         false);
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
