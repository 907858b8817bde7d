#include "app/xwrite.h"

#include <string>
#include <utility>

#include "app/field_text.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "app/xout.h"
#include "runtime/calltrace.h"
#include "runtime/list.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// Columns 10 to 27 of the header line: format and version, six blanks.
constexpr std::string_view kHeaderConstant = "nM2.01000024      ";

}  // namespace

FormattedRecord FormatRecord(std::vector<std::string>& aFields, long nRecord,
                             std::string_view cMedia, std::string_view cIsbn,
                             std::string_view cStatus,
                             std::string_view cRecordId) {
  FormattedRecord record;
  std::string& text = record.text;
  size_t size = 64 + cMedia.size() + cIsbn.size() + cRecordId.size();
  for (const std::string& line : aFields) size += line.size() + 2;
  text.reserve(size);

  text.append("### ")
      .append(STRZERO(static_cast<double>(nRecord + 1), 5, 0))
      .append(kHeaderConstant)
      .append(cStatus)
      .append(kCrLf);
  if (!EMPTY(cMedia)) text.append("086  ").append(cMedia).append(kCrLf);
  if (!EMPTY(cRecordId)) aFields.push_back("001 " + std::string(cRecordId));
  // The quicksort of ASORT: lines that rank equal (they differ only in
  // trailing blanks) come out in the order that procedure gives.
  ASORT(aFields);
  for (const std::string& line : aFields) {
    // Tag and indicator as they stand, the content trimmed.
    const std::string_view l = line;
    text.append(l.substr(0, 4))
        .append(internal::AllTrimView(internal::CutLeftView(l, 4)))
        .append(kCrLf);
    if (l.substr(0, 3) == "331") record.lTitle = true;
  }
  if (!EMPTY(cIsbn)) {
    text.append(cIsbn.substr(0, 4) == "ISBN" ? "540a" : "540z")
        .append(cIsbn)
        .append(kCrLf);
  }
  return record;
}

void XWRITE(std::vector<std::string>& aFields, long nRecord,
            std::string_view cMedia, std::string_view cIsbn,
            std::string_view cStatus, std::string_view cRecordId) {
  TRELVAN_ROUTINE("XWRITE");
  FormattedRecord record =
      FormatRecord(aFields, nRecord, cMedia, cIsbn, cStatus, cRecordId);
  if (record.lTitle) {
    record.text.append(kCrLf);  // the empty line that ends the record
    const bool ok = I_FILETRANS(cOutFile, Value(std::move(record.text)), false);
    NoteWriteResult(cOutFile, ok);
    return;
  }
  // A record without title that holds "010 " is taken for a sub-record.
  if (record.text.find("010 ") != std::string::npos) return;
  XOUT();
  XOUT("        *** Kein Titel vorhanden: ***", false);
  XOUT(record.text, false);
}

}  // namespace trelvan
