// The ALD rule chain: 56 rules, tried from top to bottom on a prepared
// field; the first rule whose test holds rewrites the field and ends the
// chain. Besides the new field text the rules set the record identifier,
// the status "u" (sub-record rule), the medium code "g" and the title flag
// of the record buffer, and write log lines (sub-record note, rule 56).
//
// Tag tests look at cTag, the first three characters of the field as the
// preparation left it; rewriting cField does not change it.
#ifndef TRELVAN_APP_ALD_RULES_H_
#define TRELVAN_APP_ALD_RULES_H_

#include <string>
#include <string_view>

#include "app/record.h"

namespace trelvan {

// Runs the chain on cField (prepared; cTag = LEFT(cField, 3) of it).
// Afterwards cField holds one field line or "" (dropped). Returns the
// number of the rule that fired, or 0 when none did (an empty or blank
// field). The caller appends a non-EMPTY cField to rb.aFields.
int ConvertAldField(std::string& cField, std::string_view cTag,
                    RecordBuffer& rb);

namespace internal {

// The number of the first rule whose test holds for cField (prepared, cTag
// = LEFT(cField, 3) of it), or 0; no action runs. With lByTagBytes only
// the rows that ConvertAldField tries for the tag's first two bytes are
// tested, otherwise every row.
int FirstAldRuleThatHolds(std::string cField, std::string_view cTag,
                          RecordBuffer& rb, bool lByTagBytes);

}  // namespace internal

}  // namespace trelvan

#endif  // TRELVAN_APP_ALD_RULES_H_
