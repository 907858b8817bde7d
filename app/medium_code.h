// Medium codes of a record and the case-blind tests that find them. A
// record's medium codes (RecordBuffer::cMedia) are single letters, each at
// most once, in the order of discovery.
#ifndef TRELVAN_APP_MEDIUM_CODE_H_
#define TRELVAN_APP_MEDIUM_CODE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace trelvan {

// Appends `code` to cMedia unless cMedia already holds it.
void AddMediumCode(std::string& cMedia, char code);

// Whether UPPER(cText) contains cUpperNeedle, without building UPPER(cText).
// cUpperNeedle must hold no lower-case ASCII letter. Only the ASCII letters
// are mapped; bytes 0x80 and up compare as they are. An empty needle is
// never contained.
bool ContainsUpper(std::string_view cText, std::string_view cUpperNeedle);

// Whether SUBSTR(UPPER(cText), nStart, LEN(cUpperNeedle)) is identical to
// cUpperNeedle: false when cText ends before the needle would end.
// nStart counts from 1.
bool UpperAt(std::string_view cText, std::size_t nStart,
             std::string_view cUpperNeedle);

}  // namespace trelvan

#endif  // TRELVAN_APP_MEDIUM_CODE_H_
