// The MAB record writer. A record is written, as its record text and an
// empty line, to the output file named by cOutFile, but only when one of
// its field lines begins with "331" (a title). A record without title whose
// text holds "010 " anywhere is passed over silently (a sub-record); any
// other record without title is reported in the log:
//   XOUT(); XOUT("        *** Kein Titel vorhanden: ***", false);
//   XOUT(record text, false).
//
// Record text, every line ending in CR LF:
//   "### " + STRZERO(nRecord + 1, 5) + "nM2.01000024      " + cStatus
//   "086  " + cMedia                            when cMedia is not EMPTY
//   the field lines (with "001 " + cRecordId when cRecordId is not EMPTY),
//   sorted by ASORT, each as LEFT(L, 4) + ALLTRIM(CUTLEFT(L, 4))
//   "540a" + cIsbn, or "540z" + cIsbn           when cIsbn is not EMPTY;
//                                               540a when it begins "ISBN"
#ifndef TRELVAN_APP_XWRITE_H_
#define TRELVAN_APP_XWRITE_H_

#include <string>
#include <string_view>
#include <vector>

namespace trelvan {

struct FormattedRecord {
  std::string text;     // the record text, without the closing empty line
  bool lTitle = false;  // a field line begins with "331"
};

// Builds the record text. Appends the 001 line to aFields and sorts it in
// place. Touches no file.
FormattedRecord FormatRecord(std::vector<std::string>& aFields, long nRecord,
                             std::string_view cMedia, std::string_view cIsbn,
                             std::string_view cStatus,
                             std::string_view cRecordId);

// FormatRecord into `record`, whose text keeps its storage, except that
// aFields (with the 001 line appended) is left unsorted: `order` receives
// the order ASORT gives it (see ASortOrder), in which the lines were written.
void FormatRecordInto(FormattedRecord& record, std::vector<std::string>& aFields,
                      long nRecord, std::string_view cMedia, std::string_view cIsbn,
                      std::string_view cStatus, std::string_view cRecordId,
                      std::vector<size_t>& order);

// Writes or reports one record (see above). aFields receives the 001 line
// but is not sorted; the callers discard it afterwards.
void XWRITE(std::vector<std::string>& aFields, long nRecord,
            std::string_view cMedia, std::string_view cIsbn,
            std::string_view cStatus, std::string_view cRecordId);

}  // namespace trelvan

#endif  // TRELVAN_APP_XWRITE_H_
