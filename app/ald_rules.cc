#include "app/ald_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "app/assemble.h"
#include "app/field_text.h"
#include "app/medium_code.h"
#include "app/xout.h"
#include "runtime/text.h"
#include "util/isnum.h"

namespace trelvan {
namespace {

using internal::AllTrimView;
using internal::CutLeftView;
using internal::TextAtIs;

// Separates the parts of a content; the byte after it names the part.
constexpr char kPartSeparator = '\x1F';

// The field being converted, its tag and the record it belongs to.
struct AldField {
  std::string& cField;
  std::string_view cTag;
  RecordBuffer& rb;

  // *rest*: the field without its first three characters, not trimmed.
  std::string_view Rest() const { return CutLeftView(cField, 3); }
};

using RuleTestFn = bool(const AldField&);
using RuleActionFn = void(AldField&);

// A set of values of one byte of cTag: bit b for byte b, bit 256 (kNoByte)
// for a tag that ends before that byte.
struct ByteSet {
  uint64_t words[5] = {};

  constexpr void Add(unsigned b) { words[b / 64] |= uint64_t{1} << (b % 64); }
  constexpr bool Has(unsigned b) const {
    return (words[b / 64] >> (b % 64)) & 1;
  }
  constexpr void Unite(const ByteSet& other) {
    for (int w = 0; w < 5; ++w) words[w] |= other.words[w];
  }
  constexpr void Intersect(const ByteSet& other) {
    for (int w = 0; w < 5; ++w) words[w] &= other.words[w];
  }
};

constexpr unsigned kNoByte = 256;

constexpr ByteSet AnyByte() {
  ByteSet set;
  for (unsigned b = 0; b <= kNoByte; ++b) set.Add(b);
  return set;
}

// The rows of the chain are chosen by the first two bytes of cTag.
constexpr size_t kIndexedBytes = 2;

// A rule test: whether it holds, and for each of the first two bytes of
// cTag the values for which it can hold at all (used only to skip rows that
// cannot fire).
struct RuleTest {
  RuleTestFn* holds;
  ByteSet bytes[kIndexedBytes];
};

// One row of the chain.
struct AldRule {
  int number;
  RuleTest test;
  RuleActionFn& action;
};

// A text literal as a template argument.
template <size_t N>
struct Lit {
  char text[N];
  constexpr Lit(const char (&s)[N]) { std::copy_n(s, N, text); }
  constexpr std::string_view View() const { return {text, N - 1}; }
};

// ---- Tests -----------------------------------------------------------------
// Each test is a RuleTest: the function that decides and the values of the
// first two bytes of cTag for which it can hold. A tag test needs the bytes
// of one of its literals (none is empty) as far as the literal reaches; a
// test of cField may hold for any tag.

template <Lit... kTags>
bool TagIsHolds(const AldField& f) {
  return ((f.cTag == kTags.View()) || ...);
}

template <Lit... kPrefixes>
bool TagStartsWithHolds(const AldField& f) {
  return ((f.cTag.substr(0, kPrefixes.View().size()) == kPrefixes.View()) ||
          ...);
}

// TextAtIs with the position and the length known here: a length check
// and a compare of a few bytes that the compiler inlines, since rules 6 and
// 54 run for nearly every field.
template <size_t kPos, Lit kText>
bool TextAtHolds(const AldField& f) {
  static_assert(kPos >= 1, "positions count from 1");
  constexpr size_t kLength = kText.View().size();
  return f.cField.size() >= kPos - 1 + kLength &&
         std::memcmp(f.cField.data() + (kPos - 1), kText.text, kLength) == 0;
}

template <Lit kBytes>
bool FirstCharInHolds(const AldField& f) {
  return !f.cField.empty() &&
         kBytes.View().find(f.cField.front()) != std::string_view::npos;
}

template <const RuleTest&... kTests>
bool AnyOfHolds(const AldField& f) {
  return (kTests.holds(f) || ...);
}

template <const RuleTest&... kTests>
bool AllOfHolds(const AldField& f) {
  return (kTests.holds(f) && ...);
}

// A test that may hold for any tag.
constexpr RuleTest ForAnyTag(RuleTestFn* holds) {
  RuleTest test{holds, {}};
  for (ByteSet& set : test.bytes) set = AnyByte();
  return test;
}

// A test that holds only for a tag of one of the literals (none empty): a
// literal that ends before a byte allows any value of it.
template <Lit... kTexts>
constexpr RuleTest ForTagLiterals(RuleTestFn* holds) {
  static_assert(((kTexts.View().size() > 0) && ...),
                "a tag test names non-empty texts");
  RuleTest test{holds, {}};
  for (size_t i = 0; i < kIndexedBytes; ++i) {
    for (const std::string_view text : {kTexts.View()...}) {
      if (i < text.size()) {
        test.bytes[i].Add(static_cast<unsigned char>(text[i]));
      } else {
        test.bytes[i] = AnyByte();
        break;
      }
    }
  }
  return test;
}

// A test that can hold where one of kTests can.
template <const RuleTest&... kTests>
constexpr RuleTest ForAnyTagOf(RuleTestFn* holds) {
  RuleTest test{holds, {}};
  for (const RuleTest& t : {kTests...}) {
    for (size_t i = 0; i < kIndexedBytes; ++i) test.bytes[i].Unite(t.bytes[i]);
  }
  return test;
}

// A test that can hold only where each of kTests can.
template <const RuleTest&... kTests>
constexpr RuleTest ForTagsOfAll(RuleTestFn* holds) {
  RuleTest test = ForAnyTag(holds);
  for (const RuleTest& t : {kTests...}) {
    for (size_t i = 0; i < kIndexedBytes; ++i) {
      test.bytes[i].Intersect(t.bytes[i]);
    }
  }
  return test;
}

// cTag is exactly one of the literals.
template <Lit... kTags>
constexpr RuleTest TagIs = ForTagLiterals<kTags...>(&TagIsHolds<kTags...>);

// cTag starts with one of the literals.
template <Lit... kPrefixes>
constexpr RuleTest TagStartsWith =
    ForTagLiterals<kPrefixes...>(&TagStartsWithHolds<kPrefixes...>);

// Characters kPos to kPos + LEN(kText) - 1 of cField are exactly kText.
template <size_t kPos, Lit kText>
constexpr RuleTest TextAt = ForAnyTag(&TextAtHolds<kPos, kText>);

// The first character of cField is one of the bytes of kBytes.
template <Lit kBytes>
constexpr RuleTest FirstCharIn = ForAnyTag(&FirstCharInHolds<kBytes>);

template <const RuleTest&... kTests>
constexpr RuleTest AnyOf = ForAnyTagOf<kTests...>(&AnyOfHolds<kTests...>);

template <const RuleTest&... kTests>
constexpr RuleTest AllOf = ForTagsOfAll<kTests...>(&AllOfHolds<kTests...>);

bool RecordIdEmptyHolds(const AldField& f) { return EMPTY(f.rb.cRecordId); }
constexpr RuleTest RecordIdEmpty = ForAnyTag(&RecordIdEmptyHolds);

bool FieldNotEmptyHolds(const AldField& f) { return !EMPTY(f.cField); }
constexpr RuleTest FieldNotEmpty = ForAnyTag(&FieldNotEmptyHolds);

// ---- Actions ---------------------------------------------------------------

void Drop(AldField& f) { f.cField.clear(); }

// Every part separator becomes "/". Most texts hold none or a few, so the
// separators are looked for (memchr) rather than every byte compared.
void SlashParts(std::string& text) {
  for (size_t at = text.find(kPartSeparator); at != std::string::npos;
       at = text.find(kPartSeparator, at + 1)) {
    text[at] = '/';
  }
}

// kTag + rest: the category (three characters) gives way to the new tag.
template <Lit kTag>
void Retag(AldField& f) {
  f.cField.replace(0, 3, kTag.View());
}

// kTag + rest, then every part separator becomes "/".
template <Lit kTag>
void RetagSlashed(AldField& f) {
  Retag<kTag>(f);
  SlashParts(f.cField);
}

// kTag + rest + kRole: a person in the role named by kRole.
template <Lit kTag, Lit kRole>
void RetagWithRole(AldField& f) {
  Retag<kTag>(f);
  f.cField.append(kRole.View());
}

// The field line kLine alone; the content is left out.
template <Lit kLine>
void ReplaceBy(AldField& f) {
  f.cField.assign(kLine.View());
}

// "331 " + ALLTRIM(CUTLEFT(cField, nCut)) with every part separator as "/",
// formed inside cField.
void SetTitleLine(AldField& f, size_t nCut) {
  std::string& line = f.cField;
  const std::string_view title =
      AllTrimView(std::string_view(line).substr(std::min(nCut, line.size())));
  const size_t begin = static_cast<size_t>(title.data() - line.data());
  line.resize(begin + title.size());
  line.replace(0, begin, "331 ");
  SlashParts(line);
}

// Rule 1: the field names the record.
void TakeRecordId(AldField& f) {
  f.rb.cRecordId.assign(f.Rest());
  Drop(f);
}

// Rule 4, the sub-record rule: status "u", a note in the log with the part
// of the number before any "+" or "-", and the 010 line.
void SubRecord(AldField& f) {
  // A character, not the text "u": GCC 12 at -O3 gives a false -Wrestrict
  // warning for the text literal here.
  f.rb.cStatus = 'u';
  XOUT();
  XOUT("        *** Untersatz: ***", false);
  std::string_view note = f.Rest();
  if (size_t p = note.find('+'); p != std::string_view::npos) {
    note = AllTrimView(note.substr(0, p));
  }
  if (size_t p = note.find('-'); p != std::string_view::npos) {
    note = AllTrimView(note.substr(0, p));
  }
  const std::string note_text(note);  // `note` views the field rewritten next
  Retag<"010 ">(f);
  NoteRecordLine(f.rb.nRecord, f.cField + " -> " + note_text);
}

// Rule 6: the title is the text after the first "20 " that stands at
// characters 1-3, 2-4, 3-5 or 4-6, trimmed. For the first two positions this
// is ALLTRIM(rest); for the later two the characters in front of the "20 "
// are left out as well ("40 " + "20 " + "Jahre" gives "331 Jahre").
void Title(AldField& f) {
  size_t pos = 1;
  while (pos < 4 && !TextAtIs(f.cField, pos, "20 ")) ++pos;
  SetTitleLine(f, pos + 2);
  f.rb.lTitleSeen = true;
}

// Rules 7 and 9: a further title gives its own 331 line only before the
// first title field of the record.
void FurtherTitle(AldField& f) {
  if (f.rb.lTitleSeen) {
    Drop(f);
    return;
  }
  SetTitleLine(f, 3);
}

// ---- Rule 15: the heading ---------------------------------------------------
// The heading is rewritten inside cField, from the end of the category on.
// Each step writes a byte only at or before the position it has read last,
// so no second text is needed; the field line is then "710 " + the bounds
// [begin, end) of cField that the steps return.

struct TextBounds {
  size_t begin;
  size_t end;
};

// Moves `part`, a view into `line`, to offset `to` at or before its own
// offset; the two ranges may overlap.
void MovePartTo(std::string& line, size_t to, std::string_view part) {
  std::string::traits_type::move(line.data() + to, part.data(), part.size());
}

// The "100" heading: the parts of cField from offset `from` on, split at
// every part separator (an empty part between two separators included),
// each without its first character (the part code) and trimmed as ALLTRIM
// does, the blank ones left out, joined by "; ". The heading starts at
// `from`; returns its end.
size_t JoinHeadingParts(std::string& line, size_t from) {
  size_t out = from;
  for (size_t part = from; part < line.size();) {
    const size_t stop = std::min(line.find(kPartSeparator, part), line.size());
    // A part is blank (EMPTY) exactly when its trimmed text is empty.
    const std::string_view text = AllTrimView(
        CutLeftView(std::string_view(line).substr(part, stop - part), 1));
    if (!text.empty()) {
      // `out` lies at or before the separator in front of this part, and
      // the text starts after its part code: "; " fits in between.
      if (out > from) {
        line[out++] = ';';
        line[out++] = ' ';
      }
      MovePartTo(line, out, text);
      out += text.size();
    }
    part = stop + 1;
  }
  return out;
}

// The subject abbreviations that stand after a part separator and become
// " / " between the parts of a heading: the separator, one of these bytes,
// and ".". The rule replaces " .", "c.", "f.", "g.", "k.", "p.", "s.", "w.",
// "z." in this order, each everywhere (STRTRAN); since no two of them can
// overlap and " / " holds no separator, no replacement makes or breaks
// another, and one pass replacing all of them gives the same text.
constexpr std::string_view kHeadingAbbreviationLetters = " cfgkpswz";
constexpr std::string_view kAbbreviationGap = " / ";

bool IsHeadingAbbreviationAt(std::string_view text, size_t at) {
  return at + 2 < text.size() && text[at + 2] == '.' &&
         kHeadingAbbreviationLetters.find(text[at + 1]) != std::string_view::npos;
}

// A heading with parts, cField from offset `from` on: a leading
// abbreviation goes ("x." and then "xy." in front), each subject
// abbreviation becomes " / " and every other part separator "/", the text
// is trimmed as ALLTRIM does, and a leading "/" goes. Replacing and slashing
// keep the length and make no blank byte, so they may come before the trim.
TextBounds TidyHeadingParts(std::string& line, size_t from) {
  size_t begin = from;
  if (begin + 1 < line.size() && line[begin + 1] == '.') begin += 2;
  if (begin + 2 < line.size() && line[begin + 2] == '.') begin += 3;
  const std::string_view heading = std::string_view(line).substr(begin);
  for (size_t at = heading.find(kPartSeparator); at != std::string_view::npos;
       at = heading.find(kPartSeparator, at + 1)) {
    if (IsHeadingAbbreviationAt(heading, at)) {
      kAbbreviationGap.copy(line.data() + begin + at, kAbbreviationGap.size());
      at += 2;
    } else {
      line[begin + at] = '/';
    }
  }
  const std::string_view trimmed = AllTrimView(heading);
  TextBounds bounds;
  bounds.begin = static_cast<size_t>(trimmed.data() - line.data());
  bounds.end = bounds.begin + trimmed.size();
  if (!trimmed.empty() && trimmed.front() == '/') ++bounds.begin;
  return bounds;
}

// Rule 15: a subject heading. For tag "193" a mention of large print adds
// the medium code "g". A "100" heading is joined from its parts; any other
// heading with part separators is tidied, one without stays as it is.
void Heading(AldField& f) {
  std::string& line = f.cField;
  if (f.cTag == "193" && ContainsUpper(f.Rest(), "GRO\xE1" "DRUCK")) {
    AddMediumCode(f.rb.cMedia, 'g');
  }
  const size_t from = std::min<size_t>(3, line.size());
  TextBounds heading{from, line.size()};
  if (f.cTag == "100") {
    heading.end = JoinHeadingParts(line, from);
  } else if (line.find(kPartSeparator, from) != std::string::npos) {
    heading = TidyHeadingParts(line, from);
  }
  line.resize(heading.end);
  line.replace(0, heading.begin, "710 ");
}

// Rule 33: the edition; a bare number gets " Aufl.", the first edition is
// left out.
void Edition(AldField& f) {
  if (f.Rest() == "1.") {
    Drop(f);
    return;
  }
  Retag<"403 ">(f);
  const std::string_view rest = CutLeftView(f.cField, 4);
  if (f.cField.back() == '.' &&
      ISNUM(std::string_view(rest.substr(0, rest.size() - 1)))) {
    f.cField.append(" Aufl.");
  }
}

// Rule 55: the record number stands after two leading characters.
void TakeRecordIdAt3(AldField& f) {
  f.rb.cRecordId.assign(CutLeftView(f.cField, 5));
  Drop(f);
}

// Rule 56: a field that no rule places is logged for review.
void LogUnplaced(AldField& f) {
  NoteRecordLine(f.rb.nRecord, f.cField);
  Drop(f);
}

// ---- The chain -------------------------------------------------------------

// The ALD rule list, in order. Tag tests read cTag; TextAt and FirstCharIn
// read cField as the preparation left it.
constexpr AldRule kAldRules[] = {
    { 1, TagIs<"00 ">,                                     TakeRecordId},
    { 2, TagIs<"0c ">,                                     Drop},
    { 3, TagIs<"01 ">,                                     Retag<"089 ">},
    { 4, TagIs<"09 ">,                                     SubRecord},
    { 5, TagIs<"19 ">,                                     RetagSlashed<"310 ">},
    { 6, AnyOf<TextAt<1, "20 ">, TextAt<2, "20 ">,
               TextAt<3, "20 ">, TextAt<4, "20 ">>,        Title},
    { 7, TagIs<"21 ">,                                     FurtherTitle},
    { 8, TagIs<"22 ">,                                     Retag<"304 ">},
    { 9, TagIs<"23 ">,                                     FurtherTitle},
    {10, TagIs<"24 ">,                                     ReplaceBy<"341">},
    {11, TagIs<"25 ">,                                     Drop},
    {12, TagIs<"30a", "30b">,                              Retag<"700 ">},
    {13, TagIs<"30h", "30g", "30l", "30y", "31a">,         Drop},
    {14, TagIs<"32A", "32B", "32D", "32L", "32M", "32N",
               "32Z">,                                     Drop},
    {15, AnyOf<TagStartsWith<"33">,
               TagIs<"31 ", "31p", "31s", "31t", "31u",
                     "193", "100">>,                       Heading},
    {16, TagIs<"37 ">,                                     Drop},
    {17, TagIs<"39 ">,                                     Retag<"359 ">},
    {18, TagIs<"40 ", "401">,                              Retag<"100 ">},
    {19, TagIs<"402">,                                     Retag<"104 ">},
    {20, TagIs<"403">,                                     Retag<"108 ">},
    {21, TagIs<"41 ">,               RetagWithRole<"100b", " \xAA[Hrsg.]">},
    {22, TagIs<"412">,               RetagWithRole<"104b", " \xAA[Hrsg.]">},
    {23, TagStartsWith<"42">,        RetagWithRole<"100b", " \xAA[Mitarb.]">},
    {24, TagStartsWith<"43">,        RetagWithRole<"100b", " \xAA[Bearb.]">},
    {25, TagStartsWith<"47">,        RetagWithRole<"100b", " \xAA[\x9A" "bers.]">},
    {26, TagStartsWith<"55">,        RetagWithRole<"100b", " \xAA[Vorr.]">},
    {27, TagStartsWith<"56">,        RetagWithRole<"100b", " \xAA[Nachr.]">},
    {28, TagStartsWith<"59">,        RetagWithRole<"100b", " \xAA[Gefeierte Person]">},
    {29, TagIs<"60 ">,                                     Retag<"200 ">},
    {30, TagIs<"61 ">,                                     Retag<"204 ">},
    {31, TagIs<"68 ">,                                     Drop},
    {32, TagStartsWith<"70">,                              Drop},
    {33, TagIs<"71 ">,                                     Edition},
    {34, TagIs<"72 ", "73 ">,                              Drop},
    {35, TagIs<"74 ">,                                     Retag<"410 ">},
    {36, TagIs<"75 ">,                                     Retag<"412 ">},
    {37, TagIs<"76 ">,                                     Retag<"425 ">},
    {38, TagIs<"76p">,                                     Retag<"501 ">},
    {39, TagIs<"77 ">,                                     Retag<"433 ">},
    {40, TagIs<"81 ", "818", "819", "81F">,                Retag<"501 ">},
    {41, TagIs<"85 ">,                                     Retag<"551 ">},
    {42, TagIs<"852">,                                     Retag<"451 ">},
    {43, TagIs<"87 ">,                                     Retag<"540a">},
    {44, TagIs<"88 ">,                                     Retag<"542a">},
    {45, TagIs<"89B", "89C", "89D", "89G", "89L", "89P",
               "89S", "89U", "89Z">,                       Drop},
    {46, TagIs<"90 ">,                                     Retag<"544 ">},
    {47, TagIs<"90a">,                                     Retag<"081 ">},
    {48, TagIs<"902">,                                     Drop},
    {49, TagIs<"92 ">,                                     Retag<"501">},
    {50, TagIs<"97a">,                                     Drop},
    {51, TagIs<"99n">,                                     Retag<"002a">},
    {52, TagStartsWith<"9A", "9B", "9D">,                  Drop},
    {53, FirstCharIn<"\x01\x03" "34689">,                  Drop},
    {54, AnyOf<TextAt<1, "20">, TextAt<2, "3n">, TextAt<2, "20">,
               TextAt<2, "9DF">, TextAt<3, "20">, TextAt<3, "3n">,
               TextAt<3, "9A">>,                           Drop},
    {55, AllOf<RecordIdEmpty, TextAt<3, "00 ">>,           TakeRecordIdAt3},
    {56, FieldNotEmpty,                                    LogUnplaced},
};

// Every rule 1 to 56 is there once, in order.
constexpr bool RulesWellFormed() {
  int expected = 1;
  for (const AldRule& rule : kAldRules) {
    if (rule.number != expected) return false;
    ++expected;
  }
  return expected == 57;
}
static_assert(RulesWellFormed(), "the ALD rule table must hold rules 1 to 56 in order");

// For byte i (0 or 1) of cTag and each of its values (256: the tag ends
// before it), the rows whose test can hold, a bit per row. A row is tried
// when its test can hold for both bytes; taking the rows of the set bits in
// ascending order is the chain's order, so the first rule that holds is the
// same as when every row is tried.
using RuleSet = uint64_t;
static_assert(std::size(kAldRules) <= 64, "a RuleSet has a bit per rule");

using RuleIndex = std::array<std::array<RuleSet, kNoByte + 1>, kIndexedBytes>;

constexpr RuleIndex MakeRuleIndex() {
  RuleIndex index{};
  for (size_t r = 0; r < std::size(kAldRules); ++r) {
    for (size_t i = 0; i < kIndexedBytes; ++i) {
      for (unsigned b = 0; b <= kNoByte; ++b) {
        if (kAldRules[r].test.bytes[i].Has(b)) index[i][b] |= RuleSet{1} << r;
      }
    }
  }
  return index;
}

constexpr RuleIndex kRuleIndex = MakeRuleIndex();

// The rows that can fire for cTag.
RuleSet CandidatesFor(std::string_view cTag) {
  RuleSet candidates = ~RuleSet{0};
  for (size_t i = 0; i < kIndexedBytes; ++i) {
    candidates &= kRuleIndex[i][i < cTag.size()
                                    ? static_cast<unsigned char>(cTag[i])
                                    : kNoByte];
  }
  return candidates;
}

}  // namespace

int ConvertAldField(std::string& cField, std::string_view cTag,
                    RecordBuffer& rb) {
  AldField field{cField, cTag, rb};
  for (RuleSet candidates = CandidatesFor(cTag); candidates != 0;
       candidates &= candidates - 1) {
    const AldRule& rule = kAldRules[std::countr_zero(candidates)];
    if (rule.test.holds(field)) {
      rule.action(field);
      return rule.number;
    }
  }
  return 0;
}

namespace internal {

int FirstAldRuleThatHolds(std::string cField, std::string_view cTag,
                          RecordBuffer& rb, bool lByTagBytes) {
  const AldField field{cField, cTag, rb};
  const RuleSet candidates = lByTagBytes ? CandidatesFor(cTag) : ~RuleSet{0};
  for (size_t r = 0; r < std::size(kAldRules); ++r) {
    if (((candidates >> r) & 1) && kAldRules[r].test.holds(field)) {
      return kAldRules[r].number;
    }
  }
  return 0;
}

}  // namespace internal

}  // namespace trelvan
