#include "app/xwrite.h"

#include <cstring>
#include <string>
#include <utility>

#include "app/field_text.h"
#include "app/held_writes.h"
#include "app/record.h"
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

namespace {

// Copies `bytes` to `out` and returns the position behind them.
char* Put(char* out, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

FormattedRecord FormatRecord(std::vector<std::string>& aFields, long nRecord,
                             std::string_view cMedia, std::string_view cIsbn,
                             std::string_view cStatus,
                             std::string_view cRecordId) {
  FormattedRecord record;
  std::vector<size_t> order;
  FormatRecordInto(record, aFields, nRecord, cMedia, cIsbn, cStatus, cRecordId, order);
  MoveIntoOrder(order, aFields);
  return record;
}

void FormatRecordInto(FormattedRecord& record, std::vector<std::string>& aFields,
                      long nRecord, std::string_view cMedia, std::string_view cIsbn,
                      std::string_view cStatus, std::string_view cRecordId,
                      std::vector<size_t>& order) {
  record.lTitle = false;
  if (!EMPTY(cRecordId)) aFields.push_back("001 " + std::string(cRecordId));
  // The quicksort of ASORT: lines that rank equal (they differ only in
  // trailing blanks) come out in the order that procedure gives.
  ASortOrder(aFields, order);

  // A number of the assembly's range is put in its five places directly.
  char digits[5];
  std::string other;
  std::string_view number;
  if (nRecord >= 0 && nRecord < kRecordNumberWrap) {
    PutRecordNumber(digits, sizeof digits, true, nRecord);
    number = std::string_view(digits, sizeof digits);
  } else {
    other = STRZERO(static_cast<double>(nRecord + 1), 5, 0);
    number = other;
  }
  const bool media = !EMPTY(cMedia);
  const bool isbn = !EMPTY(cIsbn);
  // The text is written into storage of its largest possible size, which is
  // cut to what was written; room is left for the closing empty line.
  size_t size = 4 + number.size() + kHeaderConstant.size() + cStatus.size() + 2;
  if (media) size += 5 + cMedia.size() + 2;
  for (const std::string& line : aFields) size += line.size() + 2;
  if (isbn) size += 4 + cIsbn.size() + 2;
  std::string& text = record.text;
  text.resize(size + kCrLf.size());
  char* out = text.data();

  out = Put(out, "### ");
  out = Put(out, number);
  out = Put(out, kHeaderConstant);
  out = Put(out, cStatus);
  out = Put(out, kCrLf);
  if (media) {
    out = Put(out, "086  ");
    out = Put(out, cMedia);
    out = Put(out, kCrLf);
  }
  for (const size_t position : order) {
    // Tag and indicator as they stand, the content trimmed.
    const std::string_view l = aFields[position];
    if (l.size() >= 4) {
      std::memcpy(out, l.data(), 4);  // a copy of known size needs no call
      out += 4;
    } else {
      out = Put(out, l);
    }
    out = Put(out, internal::AllTrimView(internal::CutLeftView(l, 4)));
    std::memcpy(out, kCrLf.data(), kCrLf.size());
    out += kCrLf.size();
    if (l.substr(0, 3) == "331") record.lTitle = true;
  }
  if (isbn) {
    out = Put(out, cIsbn.substr(0, 4) == "ISBN" ? "540a" : "540z");
    out = Put(out, cIsbn);
    out = Put(out, kCrLf);
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

void XWRITE(std::vector<std::string>& aFields, long nRecord,
            std::string_view cMedia, std::string_view cIsbn,
            std::string_view cStatus, std::string_view cRecordId) {
  TRELVAN_ROUTINE("XWRITE");
  // One record text serves record after record.
  thread_local FormattedRecord record;
  thread_local std::vector<size_t> order;
  FormatRecordInto(record, aFields, nRecord, cMedia, cIsbn, cStatus, cRecordId, order);
  HeldWrites* held = HeldWritesOfThread();
  // The number stands in five places behind "### ".
  const HeldNumber number{4, 5, true, nRecord};
  if (record.lTitle) {
    record.text.append(kCrLf);  // the empty line that ends the record
    if (held != nullptr) {
      held->Output(record.text, number);
      return;
    }
    const bool ok = FileTransAppend(cOutFile, record.text);
    NoteWriteResult(cOutFile, ok);
    return;
  }
  // A record without title that holds "010 " is taken for a sub-record.
  if (record.text.find("010 ") != std::string::npos) return;
  XOUT();
  XOUT("        *** Kein Titel vorhanden: ***", false);
  if (held != nullptr) {
    held->Log(record.text, false, kCrLf, number);
    return;
  }
  XOUT(record.text, false);
}

}  // namespace trelvan
