#include "runtime/list.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "runtime/settings.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

// Sorts positions lb..ub of `a` by the fixed quicksort. The element moved to
// lb is the pivot; equal elements end up where this procedure puts them,
// which the sorted field lines of a record show, so every step matters.
// The smaller part recurses and the larger one loops, which keeps the stack
// shallow without changing the result (the two parts are disjoint).
template <typename T, typename Less>
void QuickSort(std::vector<T>& a, long long lb, long long ub, const Less& less) {
  while (lb < ub) {
    const long long m = lb + (ub - lb) / 2;
    if (m != lb) std::swap(a[m], a[lb]);
    const T& pivot = a[lb];
    long long i = lb + 1;
    long long j = ub;
    for (;;) {
      while (i < j && less(a[i], pivot)) ++i;
      while (j >= i && less(pivot, a[j])) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    if (j > lb) std::swap(a[lb], a[j]);
    if (j - 1 - lb < ub - (j + 1)) {
      QuickSort(a, lb, j - 1, less);
      lb = j + 1;
    } else {
      QuickSort(a, j + 1, ub, less);
      ub = j - 1;
    }
  }
}

bool ValueLess(const Value& a, const Value& b) {
  if (a.IsText() && b.IsText()) return CompareText(a.Text(), b.Text()) < 0;
  if (a.IsNumber() && b.IsNumber()) return a.Number() < b.Number();
  if (a.IsDate() && b.IsDate()) return a.DateValue() < b.DateValue();
  if (a.IsLogical() && b.IsLogical()) return !a.Logical() && b.Logical();
  return false;
}

// The first eight bytes of `text` as a big-endian number, padded with zero
// bytes when the text is shorter. Of two texts, the one with the smaller key
// is the smaller byte by byte (unsigned, as std::string_view compares them);
// equal keys leave it to the rest of the bytes.
uint64_t LeadKey(std::string_view text) {
  uint64_t key = 0;
  if (text.size() >= 8) {
    std::memcpy(&key, text.data(), 8);
    if constexpr (std::endian::native == std::endian::little) {
      key = __builtin_bswap64(key);
    }
    return key;
  }
  for (size_t k = 0; k < 8; ++k) {
    key <<= 8;
    if (k < text.size()) key |= static_cast<unsigned char>(text[k]);
  }
  return key;
}

// A text to sort by its bytes: its LeadKey and its position in the list.
struct KeyedText {
  uint64_t key;
  size_t position;
};

// Lists up to this long are sorted by insertion, the cheapest sort for the
// 10 to 30 field lines of a record; longer ones by std::sort.
constexpr size_t kInsertionSortMax = 32;

// Sorts `entries` by the bytes of their texts, ascending; a text is read
// only when the keys are equal.
void SortKeyedTexts(const std::vector<std::string>& texts, std::vector<KeyedText>& entries) {
  const auto less = [&texts](const KeyedText& a, const KeyedText& b) {
    if (a.key != b.key) return a.key < b.key;
    return std::string_view(texts[a.position]) < std::string_view(texts[b.position]);
  };
  if (entries.size() > kInsertionSortMax) {
    std::sort(entries.begin(), entries.end(), less);
    return;
  }
  for (size_t i = 1; i < entries.size(); ++i) {
    const KeyedText e = entries[i];
    size_t j = i;
    for (; j > 0 && less(e, entries[j - 1]); --j) entries[j] = entries[j - 1];
    entries[j] = e;
  }
}

// Whether one of `texts` is another one followed by one or more spaces;
// `sorted` holds them in byte order, so that the texts that start with a
// given text come right after it. A text of eight bytes or more whose key
// differs from the next one's starts none.
bool SomeTextIsAnotherWithSpaces(const std::vector<std::string>& texts,
                                 const std::vector<KeyedText>& sorted) {
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    const std::string_view shorter = texts[sorted[i].position];
    if (shorter.size() >= 8 && sorted[i].key != sorted[i + 1].key) continue;
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      const std::string_view longer = texts[sorted[j].position];
      if (!longer.starts_with(shorter)) break;
      if (longer.size() > shorter.size() &&
          longer.find_first_not_of(' ', shorter.size()) == std::string_view::npos) {
        return true;
      }
    }
  }
  return false;
}

// Fills `order` with the positions of `texts` in ascending byte order and
// returns whether that is the order the quicksort gives them, which holds
// unless the exact setting is on and a text is another one followed by
// spaces:
// - Two texts where neither starts with the other rank as the first byte
//   where they differ, with the exact setting on or off.
// - When one starts the other, the shorter one ranks first, except that with
//   the exact setting on they rank equal when the rest of the longer one is
//   all spaces. (A byte below the space there still ranks the longer text
//   after, so "a" < "a\x01" < "a " while "a" and "a " rank equal.)
// So without such a pair "less" is the byte order for every pair, and texts
// that rank equal are the same bytes: any sort, the quicksort included,
// puts the same bytes in every place.
bool SortByBytes(const std::vector<std::string>& texts, std::vector<size_t>& order) {
  thread_local std::vector<KeyedText> entries;
  entries.clear();
  for (size_t i = 0; i < texts.size(); ++i) entries.push_back({LeadKey(texts[i]), i});
  SortKeyedTexts(texts, entries);
  order.clear();
  for (const KeyedText& e : entries) order.push_back(e.position);
  return !ExactSetting() || !SomeTextIsAnotherWithSpaces(texts, entries);
}

// Fills `order` with the positions of `texts` in the order the quicksort
// gives them. It runs over (view, position) entries, which it swaps
// cheaply, and makes the same comparisons and the same swaps as over the
// texts. Two texts of eight bytes or more (`keyed`) whose keys differ
// compare as their keys do, without reading the texts.
void QuickSortOrder(const std::vector<std::string>& texts, std::vector<size_t>& order) {
  struct Entry {
    std::string_view text;
    uint64_t key;
    size_t position;
    bool keyed;
  };
  thread_local std::vector<Entry> entries;
  entries.clear();
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool keyed = texts[i].size() >= 8;
    entries.push_back({texts[i], keyed ? LeadKey(texts[i]) : 0, i, keyed});
  }
  const long long ub = static_cast<long long>(entries.size()) - 1;
  if (ExactSetting()) {
    QuickSort(entries, 0, ub, [](const Entry& a, const Entry& b) {
      if (a.keyed && b.keyed && a.key != b.key) return a.key < b.key;
      return CompareTextExact(a.text, b.text) < 0;
    });
  } else {
    QuickSort(entries, 0, ub, [](const Entry& a, const Entry& b) {
      if (a.keyed && b.keyed && a.key != b.key) return a.key < b.key;
      return CompareText(a.text, b.text) < 0;
    });
  }
  order.clear();
  for (const Entry& e : entries) order.push_back(e.position);
}


}  // namespace

std::string VALTYPE(const Value& x) {
  if (x.IsText()) return "C";
  if (x.IsNumber()) return "N";
  if (x.IsLogical()) return "L";
  if (x.IsDate()) return "D";
  if (x.IsList()) return "A";
  if (x.IsBlock()) return "B";
  if (x.IsObject()) return "O";
  return "U";
}

bool EMPTY(const Value& x) {
  if (x.IsText()) return EMPTY(std::string_view(x.Text()));
  if (x.IsNumber()) return x.Number() == 0;
  if (x.IsLogical()) return !x.Logical();
  if (x.IsDate()) return x.DateValue().IsEmpty();
  if (x.IsList()) return x.ListValue().empty();
  return x.IsAbsent();
}

List ARRAY(long long n) {
  return n > 0 ? List(static_cast<size_t>(n)) : List();
}

Value AADD(List& aList, Value x) {
  aList.push_back(x);
  return x;
}

void AEVAL(List& aList, const std::function<void(const Value&, long long)>& fn) {
  const size_t count = aList.size();
  for (size_t i = 0; i < count && i < aList.size(); ++i) {
    // A copy: `fn` may append to the list and move its elements.
    const Value element = aList[i];
    fn(element, static_cast<long long>(i) + 1);
  }
}

void ASortOrder(const std::vector<std::string>& aList, std::vector<size_t>& order) {
  // The byte order when it is the quicksort's, which it is for a record
  // unless one of its lines is another one followed by spaces.
  if (!SortByBytes(aList, order)) QuickSortOrder(aList, order);
}

void MoveIntoOrder(const std::vector<size_t>& order, std::vector<std::string>& texts) {
  thread_local std::vector<std::string> moved;
  moved.clear();
  for (const size_t position : order) moved.push_back(std::move(texts[position]));
  texts.swap(moved);
  moved.clear();
}

std::vector<std::string>& ASORT(std::vector<std::string>& aList) {
  thread_local std::vector<size_t> order;
  ASortOrder(aList, order);
  MoveIntoOrder(order, aList);
  return aList;
}

List& ASORT(List& aList) {
  QuickSort(aList, 0, static_cast<long long>(aList.size()) - 1, ValueLess);
  return aList;
}

double (MIN)(double a, double b) { return b < a ? b : a; }
double (MAX)(double a, double b) { return b > a ? b : a; }
Date (MIN)(Date a, Date b) { return b < a ? b : a; }
Date (MAX)(Date a, Date b) { return b > a ? b : a; }

}  // namespace trelvan
