// Kinds, emptiness, lists and the smaller/larger of two values.
#ifndef TRELVAN_RUNTIME_LIST_H_
#define TRELVAN_RUNTIME_LIST_H_

#include <functional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace trelvan {

// One letter naming the kind of `x`: "C" text, "N" number, "L" logical,
// "D" date, "A" list, "B" callable block, "O" object, "U" absent value.
std::string VALTYPE(const Value& x);

// Whether `x` is empty for its kind: a text of blank bytes only (space, TAB,
// LF, CR; "" included), the number 0, false, the empty date, a list without
// elements, the absent value. A block or an object is never empty.
bool EMPTY(const Value& x);

// A list of `n` absent values; an empty list when n <= 0.
List ARRAY(long long n);

// Appends `x` to `aList` and returns it.
Value AADD(List& aList, Value x);

// Calls `fn` with each element and its position (1-based), first to last.
// Elements appended by `fn` are not visited; when `fn` shrinks the list the
// walk stops at its new end.
void AEVAL(List& aList, const std::function<void(const Value&, long long)>& fn);

// Sorts in place, ascending, with a quicksort whose treatment of equal
// elements is fixed (it is not stable): "less" is the text comparison under
// the exact setting (CompareText), so "b " and "b" are equal and
// ASORT({"b ", "a", "b"}) gives {"a", "b", "b "}.
std::vector<std::string>& ASORT(std::vector<std::string>& aList);

// The order ASORT gives aList, without moving its texts: order[k] is the
// position in aList of the text ASORT puts in place k.
void ASortOrder(const std::vector<std::string>& aList, std::vector<size_t>& order);

// Moves each of `texts` once into `order`, which lists their positions as
// ASortOrder gives them: ASORT is ASortOrder, then MoveIntoOrder.
void MoveIntoOrder(const std::vector<size_t>& order, std::vector<std::string>& texts);
// The same for values: texts compare as above, numbers, dates and logicals
// (false first) by value; values of different kinds, and lists, blocks,
// objects and absent values, are never less than one another.
List& ASORT(List& aList);

// The smaller and the larger of two numbers or two dates. (The names are in
// parentheses so that a MIN/MAX macro from a system header cannot rewrite
// the declarations.)
double (MIN)(double a, double b);
double (MAX)(double a, double b);
Date (MIN)(Date a, Date b);
Date (MAX)(Date a, Date b);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_LIST_H_
