// The conversion of one field of an input line: the preparation common to
// both input kinds, then the rule chain of the kind. An ALD-kind result that
// is not empty goes straight into rb.aFields; an OLD-kind result passes the
// OLD rules and then the acceptance step, which alone appends it.
#ifndef TRELVAN_APP_FIELD_H_
#define TRELVAN_APP_FIELD_H_

#include <string>
#include <string_view>

#include "app/record.h"

namespace trelvan {

// The preparation, in this order:
//  1. ALD kind only: when characters 2-4 are "00 " and cRecordId is EMPTY,
//     or when characters 2-4 are "01 ", the first character is removed;
//  2. ALLTRIM;
//  3. a field of exactly one character becomes "".
// The tag of the field is then LEFT(cField, 3) of the result.
void PrepareField(std::string& cField, std::string_view cRecordId,
                  bool lAldKind);

// Converts one field (as split off the line) into the record buffer.
void ConvertField(std::string cField, RecordBuffer& rb, bool lAldKind);

// ConvertField on the text in `cField`: a field that enters the record is
// moved out of it; one that does not is left there (what remains of it is
// unspecified), so that its storage can take the next field.
void ConvertFieldInPlace(std::string& cField, RecordBuffer& rb, bool lAldKind);

}  // namespace trelvan

#endif  // TRELVAN_APP_FIELD_H_
