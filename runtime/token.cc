#include "runtime/token.h"

#include <bitset>

namespace trelvan {

namespace {

class DelimiterSet {
 public:
  explicit DelimiterSet(std::string_view delims) {
    if (delims.empty()) delims = kDefaultTokenDelimiters;
    for (char c : delims) bits_.set(static_cast<unsigned char>(c));
  }
  bool Has(char c) const { return bits_.test(static_cast<unsigned char>(c)); }

 private:
  std::bitset<256> bits_;
};

struct ScanResult {
  long long count = 0;   // tokens counted
  bool has_token = false;  // the scan stopped on a token (steps 4 to 6)
  size_t begin = 0;      // the current token, 0-based [begin, end)
  size_t end = 0;
};

// The one scan behind TOKEN and NUMTOKEN. Positions are 1-based as in the
// description of the procedure; `found` 0 stands for "before the first
// byte", kNone for "no delimiter found". `index` 0 means no token number:
// count everything, or find the last token.
ScanResult Scan(std::string_view text, const DelimiterSet& delims,
                long long index, long long skip) {
  constexpr long long kNone = -1;
  const long long length = static_cast<long long>(text.size());
  const bool unlimited = skip <= 0;
  long long start = 1;
  long long found = 0;
  long long rest = length;
  ScanResult result;
  for (;;) {
    // 1. Skip: pass over at most `skip` delimiters.
    for (long long reps = 0;;) {
      rest -= found - start + 1;
      start = found + 1;
      found = kNone;
      for (long long p = start; p < start + rest; ++p) {
        if (delims.Has(text[p - 1])) {
          found = p;
          break;
        }
      }
      ++reps;
      if (found != start || (!unlimited && reps >= skip)) break;
    }
    // 2. End of text right after a delimiter (or an empty text).
    if (rest == 0) {
      result.has_token = false;
      return result;
    }
    // 3. Count the token that runs from start to just before found.
    ++result.count;
    result.has_token = true;
    result.begin = static_cast<size_t>(start - 1);
    result.end = static_cast<size_t>(found == kNone ? length : found - 1);
    // 4. Last token.
    if (found == kNone) return result;
    // 5. Trailing delimiters, when counting or looking for the last token.
    if (index <= 0) {
      if (unlimited) {
        long long p = found + 1;
        while (p <= length && delims.Has(text[p - 1])) ++p;
        if (p > length) return result;
      } else if (found == length) {
        return result;
      }
    }
    // 6. The wanted token.
    if (index > 0 && result.count == index) return result;
  }
}

}  // namespace

std::string TOKEN(std::string_view cText, std::string_view cDelims,
                  long long nIndex, long long nSkip) {
  const ScanResult r = Scan(cText, DelimiterSet(cDelims), nIndex, nSkip);
  if (!r.has_token || (nIndex > 0 && r.count != nIndex)) return std::string();
  return std::string(cText.substr(r.begin, r.end - r.begin));
}

long long NUMTOKEN(std::string_view cText, std::string_view cDelims,
                   long long nSkip) {
  return Scan(cText, DelimiterSet(cDelims), 0, nSkip).count;
}

}  // namespace trelvan
