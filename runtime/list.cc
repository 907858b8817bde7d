#include "runtime/list.h"

#include <cstddef>
#include <cstdint>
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

std::vector<std::string>& ASORT(std::vector<std::string>& aList) {
  // The quicksort runs over (view, position) pairs, which it swaps cheaply;
  // it makes the same comparisons and the same swaps as over the texts, and
  // the texts are then moved once into the order it gave.
  // `key`: the first eight bytes of a text of at least eight bytes as a
  // big-endian number, so that two such texts that differ there compare as
  // their keys do, without reading the texts.
  struct Entry {
    std::string_view text;
    uint64_t key;
    size_t position;
    bool keyed;
  };
  thread_local std::vector<Entry> entries;
  thread_local std::vector<std::string> moved;
  entries.clear();
  for (size_t i = 0; i < aList.size(); ++i) {
    const std::string& text = aList[i];
    uint64_t key = 0;
    const bool keyed = text.size() >= 8;
    if (keyed) {
      for (size_t k = 0; k < 8; ++k) {
        key = (key << 8) | static_cast<unsigned char>(text[k]);
      }
    }
    entries.push_back({text, key, i, keyed});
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
  moved.clear();
  for (const Entry& e : entries) moved.push_back(std::move(aList[e.position]));
  aList.swap(moved);
  moved.clear();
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
