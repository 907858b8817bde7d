// Record assembly: one input line is one record. AssembleLine first hands
// the record of the previous line to XWRITE (the boundary step), then notes
// the parts of the line behind a 0x02 marker, turns every "_" into 0xAA,
// notes sub-record lines ("*EKZ-"), and converts the fields of the line
// (split at NUL bytes) into the record buffer.
#ifndef TRELVAN_APP_ASSEMBLE_H_
#define TRELVAN_APP_ASSEMBLE_H_

#include <string>
#include <string_view>

#include "app/record.h"

namespace trelvan {

// Separator of the fields of a line.
inline constexpr char kFieldSeparator = '\x00';
// Marks the start of the parts behind the record proper (further volumes).
inline constexpr char kVolumeMarker = '\x02';
// Every "_" of a line becomes this byte (CP850 not sign).
inline constexpr char kNotSign = '\xAA';

// The start of every note about the record being assembled:
// STR(nRecord + 1, 6, 0) + ": ", the record number right-aligned in six
// characters ("     7: " for nRecord 6).
std::string RecordNotePrefix(long nRecord);

// XOUT(RecordNotePrefix(nRecord) + cText, false): a note on record
// nRecord + 1 in the log.
void NoteRecordLine(long nRecord, std::string_view cText);

// The first step of assembling a line: the record of the previous line,
// when it has fields, goes to XWRITE; the record buffer is made ready for
// the next record. Done again at once, it does nothing more.
void CompletePendingRecord(RecordBuffer& rb);

// Assembles one line (already trimmed). After record 99999 the numbering
// starts again at 1. The record of the last line of an input is not
// completed here: the caller hands it to XWRITE when aFields is not empty.
void AssembleLine(std::string cRest, RecordBuffer& rb, bool lAldKind);

// AssembleLine on the text in `cRest`, which is changed on the way; the
// caller may reuse its storage for the next line.
void AssembleLineInPlace(std::string& cRest, RecordBuffer& rb, bool lAldKind);

}  // namespace trelvan

#endif  // TRELVAN_APP_ASSEMBLE_H_
