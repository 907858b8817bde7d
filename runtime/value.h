// A value whose kind is known only at run time: text, number, logical, date,
// list, callable block, object or the absent value of an omitted argument.
// Used where the kind is dynamic (VALTYPE, EMPTY, ISNUM, the text form of a
// value, the arguments of a run-time error report); everywhere else the
// system uses plain C++ types.
#ifndef TRELVAN_RUNTIME_VALUE_H_
#define TRELVAN_RUNTIME_VALUE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trelvan {

// A calendar day as a Julian day number; 0 is the empty date.
struct Date {
  int64_t julian = 0;
  bool IsEmpty() const { return julian == 0; }
  friend bool operator==(Date a, Date b) { return a.julian == b.julian; }
  friend auto operator<=>(Date a, Date b) { return a.julian <=> b.julian; }
};

class Value;
using List = std::vector<Value>;

// A callable block ("B"); never empty.
struct Block {
  std::function<Value(const List&)> fn;
};

// An object ("O"), known only by its class name.
struct Object {
  std::string class_name;
};

class Value {
 public:
  Value() = default;  // the absent value, VALTYPE "U"
  Value(std::string text) : v_(std::move(text)) {}
  Value(std::string_view text) : v_(std::string(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(double number) : v_(number) {}
  Value(int number) : v_(static_cast<double>(number)) {}
  Value(long number) : v_(static_cast<double>(number)) {}
  Value(long long number) : v_(static_cast<double>(number)) {}
  Value(bool logical) : v_(logical) {}
  Value(Date date) : v_(date) {}
  Value(List list) : v_(std::make_shared<List>(std::move(list))) {}
  Value(Block block) : v_(std::make_shared<Block>(std::move(block))) {}
  Value(Object object) : v_(std::move(object)) {}

  bool IsAbsent() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsNumber() const { return std::holds_alternative<double>(v_); }
  bool IsLogical() const { return std::holds_alternative<bool>(v_); }
  bool IsDate() const { return std::holds_alternative<Date>(v_); }
  bool IsList() const { return std::holds_alternative<std::shared_ptr<List>>(v_); }
  bool IsBlock() const { return std::holds_alternative<std::shared_ptr<Block>>(v_); }
  bool IsObject() const { return std::holds_alternative<Object>(v_); }

  // Accessors; each requires the matching kind.
  const std::string& Text() const { return std::get<std::string>(v_); }
  double Number() const { return std::get<double>(v_); }
  bool Logical() const { return std::get<bool>(v_); }
  Date DateValue() const { return std::get<Date>(v_); }
  List& ListValue() const { return *std::get<std::shared_ptr<List>>(v_); }
  const Block& BlockValue() const { return *std::get<std::shared_ptr<Block>>(v_); }
  const Object& ObjectValue() const { return std::get<Object>(v_); }

 private:
  // A list and a block are shared on copy, as references are.
  std::variant<std::monostate, std::string, double, bool, Date,
               std::shared_ptr<List>, std::shared_ptr<Block>, Object>
      v_;
};

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_VALUE_H_
