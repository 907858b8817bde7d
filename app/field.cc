#include "app/field.h"

#include <string>
#include <utility>

#include "app/ald_rules.h"
#include "app/field_text.h"
#include "app/old_accept.h"
#include "app/old_rules.h"
#include "runtime/calltrace.h"
#include "runtime/text.h"

namespace trelvan {

void PrepareField(std::string& cField, std::string_view cRecordId,
                  bool lAldKind) {
  // An ALD field may carry one marker character in front of its category;
  // in front of "00 " it is taken off only while the record has no
  // identifier yet.
  if (lAldKind && ((internal::TextAtIs(cField, 2, "00 ") && EMPTY(cRecordId)) ||
                   internal::TextAtIs(cField, 2, "01 "))) {
    cField.erase(0, 1);
  }
  internal::AllTrimInPlace(cField);
  if (cField.size() == 1) cField.clear();
}

void ConvertField(std::string cField, RecordBuffer& rb, bool lAldKind) {
  ConvertFieldInPlace(cField, rb, lAldKind);
}

void ConvertFieldInPlace(std::string& cField, RecordBuffer& rb, bool lAldKind) {
  TRELVAN_ROUTINE("CONVERTFIELD");
  PrepareField(cField, rb.cRecordId, lAldKind);
  // The tag stays as prepared while the rules rewrite the field.
  char tag[3];
  const size_t tag_size = cField.copy(tag, sizeof tag);
  const std::string_view cTag(tag, tag_size);
  if (lAldKind) {
    ConvertAldField(cField, cTag, rb);
    if (!EMPTY(cField)) rb.aFields.push_back(std::move(cField));
  } else {
    ConvertOldField(cField, cTag, rb);
    AcceptOldFieldInPlace(cField, rb);
  }
}

}  // namespace trelvan
