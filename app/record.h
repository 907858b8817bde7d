// The record buffer: the state of the record being assembled, owned by the
// run and passed explicitly to record assembly, the field mappings and the
// writer.
#ifndef TRELVAN_APP_RECORD_H_
#define TRELVAN_APP_RECORD_H_

#include <string>
#include <utility>
#include <vector>

namespace trelvan {

// Record numbers (nRecord) run from 0 to kRecordNumberWrap - 1 and then
// start again at 0; a record is shown as nRecord + 1.
inline constexpr long kRecordNumberWrap = 99999;

struct RecordBuffer {
  std::vector<std::string> aFields;  // field lines, in order of arrival
  std::string cIsbn;                 // ISBN and price text (540a / 540z)
  std::string cMedia;                // medium codes, each letter at most once
  std::string cStatus = "h";         // "h" main record, "u" / "y" sub-record
  std::string cRecordId;             // record identifier, written as 001
  bool lTitleSeen = false;           // an ALD title field was converted
  long nRecord = 0;                  // records handed to the writer so far
  // Texts of written field lines, emptied, kept for their storage: the
  // fields of the next lines are copied into them instead of new texts.
  std::vector<std::string> spare;

  // Swaps the record proper (everything but the spare texts) with `other`.
  void SwapRecord(RecordBuffer& other) {
    aFields.swap(other.aFields);
    cIsbn.swap(other.cIsbn);
    cMedia.swap(other.cMedia);
    cStatus.swap(other.cStatus);
    cRecordId.swap(other.cRecordId);
    std::swap(lTitleSeen, other.lTitleSeen);
    std::swap(nRecord, other.nRecord);
  }
};

}  // namespace trelvan

#endif  // TRELVAN_APP_RECORD_H_
