#include "app/old_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

#include "app/medium_code.h"
#include "runtime/text.h"

namespace trelvan {
namespace {

// ---------------------------------------------------------------------------
// Shapes of the tests.

enum class TestKind {
  kNone,
  kTagIs,          // cTag is exactly one of the texts
  kTagStartsWith,  // cTag begins with one of the texts
  kFieldAt,        // the text stands in cField at one of the positions
};

constexpr std::size_t kMaxTexts = 9;      // rule 10 names nine tags
constexpr std::size_t kMaxPositions = 3;  // rule 27 looks at three positions

// A field passes dozens of tests with texts of a few bytes. Each text of a
// test is also kept as a number, Key(text): its bytes (at most seven), the
// first one lowest, and its length in the top byte; two texts are equal
// exactly when their keys are.
constexpr std::size_t kMaxKeyBytes = 7;

constexpr std::uint64_t Key(std::string_view text) {
  std::uint64_t key = std::uint64_t{text.size()} << 56;
  for (std::size_t i = 0; i < text.size() && i < kMaxKeyBytes; ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return key;
}

struct RuleTest {
  TestKind kind = TestKind::kNone;
  std::array<std::string_view, kMaxTexts> texts{};
  std::size_t text_count = 0;
  std::array<std::size_t, kMaxPositions> positions{};  // 1-based
  std::size_t position_count = 0;
  std::array<std::uint64_t, kMaxTexts> keys{};  // Key(texts[i])
};

constexpr RuleTest WithKeys(RuleTest test) {
  for (std::size_t i = 0; i < test.text_count; ++i) test.keys[i] = Key(test.texts[i]);
  return test;
}

template <typename... Tags>
constexpr RuleTest TagIs(Tags... tags) {
  static_assert(sizeof...(Tags) <= kMaxTexts);
  return WithKeys({TestKind::kTagIs, {std::string_view(tags)...}, sizeof...(Tags), {}, 0, {}});
}

template <typename... Prefixes>
constexpr RuleTest TagStartsWith(Prefixes... prefixes) {
  static_assert(sizeof...(Prefixes) <= kMaxTexts);
  return WithKeys({TestKind::kTagStartsWith,
                   {std::string_view(prefixes)...}, sizeof...(Prefixes), {}, 0, {}});
}

// `text` stands at one of the 1-based `positions` of cField: characters
// p to p + LEN(text) - 1 are exactly `text`.
template <typename... Positions>
constexpr RuleTest FieldAt(std::string_view text, Positions... positions) {
  static_assert(sizeof...(Positions) <= kMaxPositions);
  return WithKeys({TestKind::kFieldAt, {text}, 1,
                   {static_cast<std::size_t>(positions)...}, sizeof...(Positions), {}});
}

// Key(text.substr(at, n)) for at + n <= text.size() and n <= kMaxKeyBytes,
// with one load of eight bytes where the text has them.
std::uint64_t KeyAt(std::string_view text, std::size_t at, std::size_t n) {
  if (text.size() - at < 8) return Key(text.substr(at, n));
  std::uint64_t bytes;
  std::memcpy(&bytes, text.data() + at, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return (bytes & ((std::uint64_t{1} << (8 * n)) - 1)) | (std::uint64_t{n} << 56);
}

bool TextAt(std::string_view field, std::size_t position, std::string_view text,
            std::uint64_t key) {
  return field.size() >= position - 1 + text.size() &&
         KeyAt(field, position - 1, text.size()) == key;
}

// `tag_key` is Key(cTag).
bool Holds(const RuleTest& test, std::string_view cField,
           std::string_view cTag, std::uint64_t tag_key) {
  const auto keys = std::span(test.keys).first(test.text_count);
  switch (test.kind) {
    case TestKind::kTagIs:
      return std::find(keys.begin(), keys.end(), tag_key) != keys.end();
    case TestKind::kTagStartsWith:
      for (std::size_t i = 0; i < test.text_count; ++i) {
        const std::size_t n = test.texts[i].size();
        if (cTag.size() >= n && KeyAt(cTag, 0, n) == keys[i]) return true;
      }
      return false;
    case TestKind::kFieldAt:
      for (std::size_t i = 0; i < test.position_count; ++i) {
        if (TextAt(cField, test.positions[i], test.texts[0], keys[0])) return true;
      }
      return false;
    case TestKind::kNone:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Shapes of the actions. *rest* is cField without its first three
// characters (it begins with the indicator position), *rest4* without its
// first four.

using OwnAction = void (*)(std::string& cField, RecordBuffer& rb);

enum class ActionKind {
  kNone,
  kDrop,          // cField := ""
  kRetag,         // cField := prefix + CUTLEFT(cField, cut)
  kRetagSlashes,  // as kRetag, then every 0x1F becomes "/"
  kOwn,           // a rule of its own
};

struct RuleAction {
  ActionKind kind = ActionKind::kNone;
  std::string_view prefix;
  std::size_t cut = 0;
  OwnAction own = nullptr;
};

constexpr RuleAction Drop() { return {ActionKind::kDrop, {}, 0, nullptr}; }
constexpr RuleAction Rest(std::string_view prefix) {
  return {ActionKind::kRetag, prefix, 3, nullptr};
}
constexpr RuleAction Rest4(std::string_view prefix) {
  return {ActionKind::kRetag, prefix, 4, nullptr};
}
constexpr RuleAction RestSlashes(std::string_view prefix) {
  return {ActionKind::kRetagSlashes, prefix, 3, nullptr};
}
constexpr RuleAction Own(OwnAction action) {
  return {ActionKind::kOwn, {}, 0, action};
}

constexpr char kSubfieldMark = '\x1F';

// In place, so that a field rarely needs a new buffer.
void Retag(std::string& cField, std::string_view prefix, std::size_t cut) {
  cField.replace(0, std::min(cut, cField.size()), prefix);
}

std::string_view RestOf(std::string_view cField) {
  return cField.size() > 3 ? cField.substr(3) : std::string_view();
}

// ---------------------------------------------------------------------------
// Rules of their own.

// 17: a 433 line stays as it is for the acceptance step, which splits it.
void MediaFromExtent(std::string& cField, RecordBuffer& rb) {
  if (ContainsUpper(cField, "CASSETTE")) AddMediumCode(rb.cMedia, 'c');
  if (ContainsUpper(cField, "CD-ROM")) AddMediumCode(rb.cMedia, 'k');
}

// 18: a 460 note becomes a 451 line; a picture book adds "b".
void PictureBookNote(std::string& cField, RecordBuffer& rb) {
  Retag(cField, "451", 3);
  if (ContainsUpper(cField, "BILDERBUCH")) AddMediumCode(rb.cMedia, 'b');
}

// The rest is joined untrimmed: its indicator position separates the new
// part from the text before it.
void JoinIsbnText(std::string& cIsbn, std::string_view rest) {
  std::string joined = ALLTRIM(cIsbn);
  joined.append(rest);
  cIsbn = ALLTRIM(joined);
}

// 19: the ISBN goes into cIsbn; the first 540 that finds cIsbn without the
// "ISBN" prefix puts it in front of everything collected so far, prices of
// earlier 592 fields included. A bare "3-" carries no number.
void TakeIsbn(std::string& cField, RecordBuffer& rb) {
  const std::string_view rest = RestOf(cField);
  if (!TextIdentical(ALLTRIM(rest), "3-")) {
    JoinIsbnText(rb.cIsbn, rest);
    if (!UpperAt(rb.cIsbn, 1, "ISBN")) rb.cIsbn = "ISBN " + ALLTRIM(rb.cIsbn);
  }
  cField.clear();
}

// 21: the price goes into cIsbn without a prefix. A bare "DM" carries no
// price.
void TakePrice(std::string& cField, RecordBuffer& rb) {
  const std::string_view rest = RestOf(cField);
  if (!TextIdentical(ALLTRIM(rest), "DM")) JoinIsbnText(rb.cIsbn, rest);
  cField.clear();
}

// ---------------------------------------------------------------------------
// The chain. Rules 1 to 26 test cTag; rules 27 to 31 test the text of
// cField. The first rule whose test holds is applied and ends the chain.

struct OldRule {
  int number;
  RuleTest test;
  RuleAction action;
};

constexpr char kBlocks[] = "\xDB\xDB\xDB\xDB\xDB\xDB";  // six CP850 full blocks

// clang-format off
constexpr OldRule kOldRules[] = {
  { 1, TagIs("060", "061"),                          Rest("700")},
  { 2, TagIs("068", "069"),                          Drop()},
  { 3, TagIs("092"),                                 Drop()},
  { 4, TagIs("102", "103"),                          Drop()},
  { 5, TagIs("160", "161", "162", "163"),            Drop()},
  { 6, TagIs("190"),                                 Rest4("750c")},
  { 7, TagIs("194"),                                 Rest("700t")},
  { 8, TagIs("195"),                                 Drop()},
  { 9, TagIs("200", "201", "202"),                   Rest("100")},
  {10, TagIs("203", "204", "205", "206", "207",
             "208", "209", "210", "211"),            Rest("104b")},
  {11, TagIs("240", "244"),                          Rest("200 ")},
  {12, TagIs("243"),                                 Rest("412 ")},
  {13, TagIs("315", "320", "335"),                   RestSlashes("331")},
  {14, TagIs("350"),                                 Rest("304 ")},
  {15, TagIs("356"),                                 Drop()},
  {16, TagIs("361", "380", "385"),                   Rest("501")},
  {17, TagIs("433"),                                 Own(MediaFromExtent)},
  {18, TagIs("460"),                                 Own(PictureBookNote)},
  {19, TagIs("540"),                                 Own(TakeIsbn)},
  {20, TagIs("556"),                                 Rest("551")},
  {21, TagIs("592"),                                 Own(TakePrice)},
  {22, TagIs("570", "571", "574", "580", "581",
             "585", "586", "587"),                   Drop()},
  {23, TagIs("588"),                                 Rest("750f")},
  {24, TagIs("589", "590"),                          Drop()},
  {25, TagIs("600", "602", "605", "608"),            Drop()},
  {26, TagStartsWith("9A", "9B", "9D"),              Drop()},
  {27, FieldAt("000 D-", 1, 2, 3),                   Drop()},
  {28, FieldAt("000 ", 2),                           Drop()},
  {29, FieldAt("068 ", 2, 3),                        Drop()},
  {30, FieldAt(kBlocks, 1),                          Drop()},
  {31, FieldAt("9", 1),                              Drop()},
};
// clang-format on

constexpr bool IsComplete(const RuleTest& test) {
  if (test.kind == TestKind::kNone || test.text_count == 0) return false;
  for (std::size_t i = 0; i < test.text_count; ++i) {
    if (test.texts[i].empty() || test.texts[i].size() > kMaxKeyBytes) return false;
  }
  if (test.kind != TestKind::kFieldAt) return test.position_count == 0;
  if (test.text_count != 1 || test.position_count == 0) return false;
  for (std::size_t i = 0; i < test.position_count; ++i) {
    if (test.positions[i] < 1) return false;
  }
  return true;
}

constexpr bool IsComplete(const RuleAction& action) {
  switch (action.kind) {
    case ActionKind::kDrop:
      return true;
    case ActionKind::kRetag:
    case ActionKind::kRetagSlashes:
      return !action.prefix.empty() && (action.cut == 3 || action.cut == 4);
    case ActionKind::kOwn:
      return action.own != nullptr;
    case ActionKind::kNone:
      break;
  }
  return false;
}

// Rows numbered 1, 2, 3, ... in order, each with a test and an action.
constexpr bool TableIsWellFormed() {
  int expected = 1;
  for (const OldRule& rule : kOldRules) {
    if (rule.number != expected++) return false;
    if (!IsComplete(rule.test) || !IsComplete(rule.action)) return false;
  }
  return true;
}

static_assert(TableIsWellFormed(),
              "OLD rules must be numbered 1, 2, 3, ... with a test and an "
              "action in every row");
static_assert(std::size(kOldRules) == 31, "the OLD chain has 31 rules");
static_assert(std::string_view(kBlocks).size() == 6);

void Apply(const RuleAction& action, std::string& cField, RecordBuffer& rb) {
  switch (action.kind) {
    case ActionKind::kDrop:
      cField.clear();
      return;
    case ActionKind::kRetag:
      Retag(cField, action.prefix, action.cut);
      return;
    case ActionKind::kRetagSlashes:
      Retag(cField, action.prefix, action.cut);
      std::replace(cField.begin(), cField.end(), kSubfieldMark, '/');
      return;
    case ActionKind::kOwn:
      action.own(cField, rb);
      return;
    case ActionKind::kNone:
      return;
  }
}

// The rules whose test can hold for a field, as a bit per row of the chain:
// a tag test needs the first byte of cTag to begin one of its texts (none of
// which is empty); a field test at position p <= kIndexedPositions needs the
// first byte of its text at position p of cField; a field test further on
// may always hold. Taking the rows of the set bits in ascending order is the
// chain's order, so the first rule that holds is the same.
using RuleSet = std::uint32_t;
static_assert(std::size(kOldRules) <= 32, "a RuleSet has a bit per rule");

constexpr std::size_t kIndexedPositions = 3;

struct Candidates {
  std::array<RuleSet, 257> by_tag{};  // [256]: the empty tag
  std::array<std::array<RuleSet, 256>, kIndexedPositions> by_field_byte{};
  RuleSet always = 0;
};

constexpr Candidates MakeCandidates() {
  Candidates sets;
  for (std::size_t r = 0; r < std::size(kOldRules); ++r) {
    const RuleTest& test = kOldRules[r].test;
    const RuleSet bit = RuleSet{1} << r;
    if (test.kind == TestKind::kFieldAt) {
      const auto first = static_cast<unsigned char>(test.texts[0][0]);
      for (std::size_t i = 0; i < test.position_count; ++i) {
        const std::size_t p = test.positions[i];
        if (p <= kIndexedPositions) {
          sets.by_field_byte[p - 1][first] |= bit;
        } else {
          sets.always |= bit;
        }
      }
      continue;
    }
    for (std::size_t i = 0; i < test.text_count; ++i) {
      sets.by_tag[static_cast<unsigned char>(test.texts[i][0])] |= bit;
    }
  }
  return sets;
}

constexpr Candidates kCandidates = MakeCandidates();

RuleSet FieldCandidates(std::string_view cField) {
  RuleSet set = kCandidates.always;
  for (std::size_t p = 0; p < kIndexedPositions && p < cField.size(); ++p) {
    set |= kCandidates.by_field_byte[p][static_cast<unsigned char>(cField[p])];
  }
  return set;
}

RuleSet CandidatesFor(std::string_view cField, std::string_view cTag) {
  return FieldCandidates(cField) |
         kCandidates.by_tag[cTag.empty() ? 256 : static_cast<unsigned char>(cTag[0])];
}

// Most tags are three digits. For each of them the tag tests that hold are
// worked out here once: the rules of a set bit hold for the tag.
constexpr bool TagTestHolds(const RuleTest& test, std::string_view tag) {
  for (std::size_t i = 0; i < test.text_count; ++i) {
    const std::string_view text = test.texts[i];
    if (test.kind == TestKind::kTagIs && tag == text) return true;
    if (test.kind == TestKind::kTagStartsWith && tag.substr(0, text.size()) == text) return true;
  }
  return false;
}

constexpr std::array<RuleSet, 1000> MakeDigitTagRules() {
  std::array<RuleSet, 1000> sets{};
  for (std::size_t n = 0; n < 1000; ++n) {
    const char tag[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                         static_cast<char>('0' + n % 10)};
    for (std::size_t r = 0; r < std::size(kOldRules); ++r) {
      if (TagTestHolds(kOldRules[r].test, std::string_view(tag, 3))) sets[n] |= RuleSet{1} << r;
    }
  }
  return sets;
}

constexpr std::array<RuleSet, 1000> kDigitTagRules = MakeDigitTagRules();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rules known to hold for a tag of three digits (`known`), and those that
// must be tried (`tried`); for any other tag every rule is tried.
struct Dispatch {
  RuleSet known = 0;
  RuleSet tried = 0;
};

Dispatch DispatchFor(std::string_view cField, std::string_view cTag) {
  if (cTag.size() == 3 && IsDigit(cTag[0]) && IsDigit(cTag[1]) && IsDigit(cTag[2])) {
    const std::size_t n = static_cast<std::size_t>(cTag[0] - '0') * 100 +
                          static_cast<std::size_t>(cTag[1] - '0') * 10 +
                          static_cast<std::size_t>(cTag[2] - '0');
    return {kDigitTagRules[n], FieldCandidates(cField)};
  }
  return {0, CandidatesFor(cField, cTag)};
}

}  // namespace

int ConvertOldField(std::string& cField, std::string_view cTag,
                    RecordBuffer& rb) {
  const Dispatch dispatch = DispatchFor(cField, cTag);
  RuleSet candidates = dispatch.known | dispatch.tried;
  // A tag is at most three bytes long.
  const std::uint64_t tag_key = cTag.size() <= kMaxKeyBytes ? Key(cTag) : 0;
  for (; candidates != 0; candidates &= candidates - 1) {
    const int r = std::countr_zero(candidates);
    const OldRule& rule = kOldRules[r];
    // cTag may look into cField: it is read only before the action.
    if (((dispatch.known >> r) & 1) || Holds(rule.test, cField, cTag, tag_key)) {
      Apply(rule.action, cField, rb);
      return rule.number;
    }
  }
  return 0;
}

namespace internal {

int FirstOldRuleThatHolds(std::string_view cField, std::string_view cTag, bool lIndexed) {
  const Dispatch dispatch = lIndexed ? DispatchFor(cField, cTag) : Dispatch{0, ~RuleSet{0}};
  const std::uint64_t tag_key = cTag.size() <= kMaxKeyBytes ? Key(cTag) : 0;
  for (std::size_t r = 0; r < std::size(kOldRules); ++r) {
    if (((dispatch.known >> r) & 1) ||
        (((dispatch.tried >> r) & 1) && Holds(kOldRules[r].test, cField, cTag, tag_key))) {
      return kOldRules[r].number;
    }
  }
  return 0;
}

}  // namespace internal

}  // namespace trelvan
