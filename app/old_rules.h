// The rule chain of the OLD input kind: one prepared field (three-digit tag,
// indicator position, content) is rewritten into a MAB2 field line, dropped,
// left unchanged, or moved into the ISBN text of the record. The result
// always goes on to the acceptance step (old_accept.h).
#ifndef TRELVAN_APP_OLD_RULES_H_
#define TRELVAN_APP_OLD_RULES_H_

#include <string>
#include <string_view>

#include "app/record.h"

namespace trelvan {

// Runs the 31 OLD rules in order on `cField`; the first rule whose test
// holds is applied and ends the chain. `cTag` is the first three characters
// of the prepared field (fewer when it is shorter) and may view cField
// itself; the tag tests use it, not the rewritten field. A dropped field
// becomes "". Rules 17 and 18 add medium codes to rb.cMedia; rules 19
// ("540") and 21 ("592") drop the field and join its content, untrimmed,
// to rb.cIsbn.
// Returns the number of the rule that fired (1..31), or 0 when no rule took
// the field, which is then left unchanged.
//   ConvertOldField(f = "190 Berlin", "190", rb) == 6, f == "750cBerlin"
int ConvertOldField(std::string& cField, std::string_view cTag,
                    RecordBuffer& rb);

namespace internal {

// The number of the first rule whose test holds for cField (cTag =
// LEFT(cField, 3)), or 0; no action runs. With lIndexed only the rows that
// ConvertOldField tries for the field's first bytes are tested, otherwise
// every row.
int FirstOldRuleThatHolds(std::string_view cField, std::string_view cTag, bool lIndexed);

}  // namespace internal

}  // namespace trelvan

#endif  // TRELVAN_APP_OLD_RULES_H_
