#include "app/assemble.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "app/field.h"
#include "app/field_text.h"
#include "app/held_writes.h"
#include "app/xout.h"
#include "app/xwrite.h"
#include "runtime/calltrace.h"
#include "runtime/text.h"

namespace trelvan {
namespace {

using internal::AllTrimView;
using internal::CutLeftView;
using internal::SubstrView;

// Characters a to b of `text` differ from `lit` (general inequality).
bool Differs(std::string_view text, size_t a, size_t b, std::string_view lit) {
  return TextNe(SubstrView(text, a, b - a + 1), lit);
}

// ALD kind: the parts behind the first marker are left out of the record
// unless they begin with the record-number or title category, directly or
// after one leading character.
bool PassesCutTest(std::string_view v) {
  return Differs(v, 1, 3, "00 ") && Differs(v, 1, 2, "20") &&
         Differs(v, 2, 3, "20") && Differs(v, 1, 2, "00") &&
         Differs(v, 2, 3, "00");
}

// A segment is noted unless it is empty or begins like a field that stays
// in the record.
bool PassesNoteTest(std::string_view v, std::string_view segment) {
  return !EMPTY(segment) && Differs(v, 2, 3, "3n") && Differs(v, 1, 2, "3n") &&
         Differs(v, 1, 3, "00 ") && Differs(v, 1, 3, "068") &&
         Differs(v, 1, 2, "20") && Differs(v, 2, 3, "20") &&
         Differs(v, 1, 2, "00") && Differs(v, 2, 3, "00");
}

// At most this many texts are kept in rb.spare (a record has a few dozen
// field lines).
constexpr size_t kMaxSpareTexts = 64;

// The longest text a std::string holds without storage of its own.
constexpr size_t kInPlaceCapacity = std::string().capacity();

// Sets `field` to `text`: in its own storage when it has some left from a
// field that did not enter the record, else in that of a spare text.
void SetFieldText(RecordBuffer& rb, std::string& field, std::string_view text) {
  if (field.capacity() <= kInPlaceCapacity && text.size() > kInPlaceCapacity &&
      !rb.spare.empty()) {
    field = std::move(rb.spare.back());
    rb.spare.pop_back();
  }
  field.assign(text);
}

// Keeps the storage of a field text that is done with, when it has some of
// its own.
void KeepStorage(RecordBuffer& rb, std::string& field) {
  if (field.capacity() > kInPlaceCapacity && rb.spare.size() < kMaxSpareTexts) {
    field.clear();
    rb.spare.push_back(std::move(field));
  }
}

}  // namespace

// Step 1: the record of the previous line goes to the writer.
void CompletePendingRecord(RecordBuffer& rb) {
  if (!rb.aFields.empty()) {
    XWRITE(rb.aFields, rb.nRecord, rb.cMedia, rb.cIsbn, rb.cStatus,
           rb.cRecordId);
    for (std::string& line : rb.aFields) KeepStorage(rb, line);
    rb.aFields.clear();
    rb.cStatus = 'h';
    ++rb.nRecord;
    if (rb.nRecord >= kRecordNumberWrap) rb.nRecord = 0;
  }
  rb.cIsbn.clear();
  rb.cMedia.clear();
  rb.lTitleSeen = false;
}

namespace {

// Step 2: the parts behind the markers are noted in the log, segment by
// segment; for the ALD kind the line may end before its first marker.
void NoteVolumes(std::string& cRest, const RecordBuffer& rb, bool lAldKind) {
  const size_t mark = cRest.find(kVolumeMarker);
  if (mark == std::string::npos) return;
  bool lVolumeNote = true;
  std::string cVolumeText(AllTrimView(CutLeftView(cRest, mark + 1)));
  if (lAldKind && PassesCutTest(cVolumeText)) {
    cRest = std::string(AllTrimView(std::string_view(cRest).substr(0, mark)));
  }
  std::string_view volume_text = cVolumeText;
  for (;;) {
    const size_t next = volume_text.find(kVolumeMarker);
    const std::string_view segment = volume_text.substr(0, next);
    if (PassesNoteTest(volume_text, segment)) {
      if (lVolumeNote) {
        lVolumeNote = false;
        XOUT();
        XOUT(lAldKind ? "        *** Mehrere B\xE4nde: ***"
                      : "        *** Pr\xFC" "fen: ***",
             false);
      }
      NoteRecordLine(rb.nRecord, AllTrimView(segment));
    }
    if (next == std::string_view::npos) break;
    volume_text = AllTrimView(CutLeftView(volume_text, next + 1));
  }
}

// Step 4: a line of an outside supplier is noted whole; its status letter
// stands in it as " (y) " or " (u) ".
void NoteSubRecord(std::string_view cRest, RecordBuffer& rb) {
  if (cRest.find("*EKZ-") == std::string_view::npos) return;
  if (cRest.find(" (y) ") != std::string_view::npos) {
    rb.cStatus = 'y';
  } else if (cRest.find(" (u) ") != std::string_view::npos) {
    rb.cStatus = 'u';
  }
  XOUT();
  XOUT("        *** Untersatz: ***", false);
  NoteRecordLine(rb.nRecord, cRest);
}

}  // namespace

std::string RecordNotePrefix(long nRecord) {
  return STR(static_cast<double>(nRecord + 1), 6, 0) + ": ";
}

void NoteRecordLine(long nRecord, std::string_view cText) {
  std::string note = RecordNotePrefix(nRecord);
  note.append(cText);
  if (HeldWrites* held = HeldWritesOfThread()) {
    // The prefix is the number in six places, whatever the record.
    held->Log(note, false, "\r\n", HeldNumber{0, 6, false, nRecord});
    return;
  }
  XOUT(note, false);
}

void AssembleLine(std::string cRest, RecordBuffer& rb, bool lAldKind) {
  AssembleLineInPlace(cRest, rb, lAldKind);
}

void AssembleLineInPlace(std::string& cRest, RecordBuffer& rb, bool lAldKind) {
  TRELVAN_ROUTINE("ASSEMBLELINE");
  CompletePendingRecord(rb);
  NoteVolumes(cRest, rb, lAldKind);
  for (size_t p = cRest.find('_'); p != std::string::npos;
       p = cRest.find('_', p + 1)) {
    cRest[p] = kNotSign;
  }
  NoteSubRecord(cRest, rb);
  rb.cRecordId.clear();
  // Step 6: the fields, in line order; every line yields at least one.
  std::string_view rest = cRest;
  std::string field;
  for (;;) {
    const size_t p = rest.find(kFieldSeparator);
    if (p == std::string_view::npos) {
      SetFieldText(rb, field, rest);
      ConvertFieldInPlace(field, rb, lAldKind);
      break;
    }
    SetFieldText(rb, field, AllTrimView(rest.substr(0, p)));
    ConvertFieldInPlace(field, rb, lAldKind);
    rest = AllTrimView(rest.substr(p + 1));
  }
  KeepStorage(rb, field);
}

}  // namespace trelvan
