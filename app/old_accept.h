// The acceptance step of the OLD input kind: it decides by the tag of a
// field left by the OLD rule chain (old_rules.h) whether the field enters
// the record, splits 433 lines, takes medium codes from 700 lines, and logs
// every field it refuses.
#ifndef TRELVAN_APP_OLD_ACCEPT_H_
#define TRELVAN_APP_OLD_ACCEPT_H_

#include <string>
#include <string_view>

#include "app/record.h"

namespace trelvan {

// Accepts and shapes one field after the OLD rule chain.
// - An EMPTY field does nothing.
// - The tag (first three characters of cField, fewer when shorter) is
//   accepted when the list of accepted tags contains it as a substring, so
//   "00" and "12" are accepted as well as the 42 three-digit tags.
// - An accepted "433" line is split at its first colon and at " ; " into up
//   to three lines 433, 434 and 435; an accepted "700" line whose characters
//   4 on are "CD/" or "CAS/" (any case) adds "d" or "c" to rb.cMedia.
//   Non-EMPTY results are appended to rb.aFields.
// - A refused field is logged as STR(nRecord + 1, 6, 0) + ": " + cField
//   (log only) and left out.
void AcceptOldField(std::string cField, RecordBuffer& rb);

// AcceptOldField on the text in `cField`: a field that enters the record
// unsplit is moved out of it; otherwise it is left there, its content
// unspecified.
void AcceptOldFieldInPlace(std::string& cField, RecordBuffer& rb);

namespace internal {

// The accepted MAB2 tags, each between two "#". The two empty slots ("##"
// after 347 and after 471) belong to the list: membership is plain
// containment in this text, so "7##" and "1##" are accepted too.
inline constexpr std::string_view kAcceptedTags =
    "#089#100#101#104#200#304#310#331#333#335#340#341#342#343#344#345#346"
    "#347##359#403#410#411#412#425#433#434#435#437#451#461#471##501#535#540"
    "#541#542#544#551#575#700#710#750#";

// Whether kAcceptedTags contains cTag. A tag of three bytes, the usual
// case, is looked up among the three-byte pieces of the list.
bool IsAcceptedTag(std::string_view cTag);

}  // namespace internal

}  // namespace trelvan

#endif  // TRELVAN_APP_OLD_ACCEPT_H_
