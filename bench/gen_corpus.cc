// gen_corpus: writes a deterministic benchmark corpus of export files, one
// ALD-kind file (cat_0001.ald) and one OLD-kind file (kat_0001.old), with
// realistic catalogue records: one record per CR LF line, 10 to 30 fields
// split by NUL bytes, 200 to 700 bytes per line, the field mix of a real
// catalogue, volume markers (0x02), sub-record lines ("*EKZ-" with " (u) "),
// records without title, underscores and CP850 letters.
//
//   gen_corpus --size MB --out DIR
//
// MB may be a fraction (0.2 writes about 200 KB); 1 MB is 1000000 bytes.
// The ALD file gets 55% of the bytes, the OLD file the rest; each file ends
// with the first line that reaches its share. DIR/MANIFEST is written last
// and lists "file bytes lines" per file; a corpus without it is incomplete.
//
// The bytes depend on nothing but the size: the random numbers come from our
// own splitmix64 generator with fixed seeds, not from <random>, whose
// distributions differ between library versions.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace trelvan {
namespace {

// Ends every record line; WriteFile appends it after each record and counts its two bytes in the
// file size.
constexpr std::string_view kCrLf = "\r\n";
// Placed by Join between neighbouring fields of a record, never before the first or after the
// last.
constexpr char kFieldSep = '\0';
// Opens each volume part that VolumeTail appends behind the joined fields.
constexpr char kVolumeMark = '\x02';
// Opens each subfield, as in the parts made by Subject and in the ALD 100 and 19 fields.
constexpr char kPartSep = '\x1F';
// Shape stops dropping optional fields once a record is down to kMinFields, and adds filler fields
// only while below kMaxFields.
constexpr int kMinFields = 10;
constexpr int kMaxFields = 30;
// Shape draws a byte goal between these bounds and trims the joined fields to at most kMaxLine;
// volume parts and the EKZ line are added after Shape.
constexpr size_t kMinLine = 200;
constexpr size_t kMaxLine = 700;

// splitmix64 (Steele, Lea, Flood 2014): the same sequence on every machine.
class Rng {
 public:
  // The seed is the first state, so two generators with equal seeds give equal sequences.
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state advances by a fixed odd step on every draw; unsigned overflow wraps, which the
    // language defines.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    // Two xor-shift-and-multiply rounds and a final xor-shift turn the counter into the output
    // value.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1; the modulo bias is irrelevant here, the order is fixed.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  // Inclusive on both ends: Between(2, 8) draws Below(7), giving 2 to 8. Callers pass lo <= hi.
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(hi - lo + 1)); }
  // True with a chance of per_mille / 1000.
  bool Chance(uint32_t per_mille) { return Below(1000) < per_mille; }
  // N is the array length deduced from its type, so a vocabulary can grow without touching its
  // callers; each pick costs one draw.
  template <size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[Below(N)];
  }

 private:
  // The only state; each call of Next, and so each Below, Between, Chance or Pick, advances it
  // once.
  uint64_t state_;
};

// Vocabulary. CP850: 0x81 u-umlaut, 0x84 a-umlaut, 0x94 o-umlaut,
// 0xE1 sharp s, 0x9A capital U-umlaut, 0x8E capital A-umlaut,
// 0x99 capital O-umlaut.
constexpr std::string_view kSurnames[] = {
    "M\x81ller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",
    "Wagner", "Becker", "Sch\x84" "fer", "Koch", "Bauer", "Richter",
    "Klein", "Wolf", "Schr\x94" "der", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Kr\x81ger", "Hofmann", "Hartmann", "Lange", "Schmitt",
    "Werner", "Krause", "Meier", "Lehmann", "Schmid", "Schulze", "Maier",
    "K\x94hler", "Herrmann", "K\x94nig", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "M\x94ller", "Wei\xE1",
    "Jung", "Hahn", "Schubert", "Vogel", "Friedrich", "Keller", "G\x81nther",
    "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz", "Baumann",
    "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "B\x94hm",
    "Winter", "Kraus", "Martin", "Schumacher", "Kr\x84mer", "Vogt",
    "Stein", "J\x84ger", "Otto", "Sommer", "Gro\xE1", "Seidel", "Heinrich",
    "Brandt", "Haas", "Schreiber", "Graf", "Schulz", "Dietrich", "Ziegler",
    "Kuhn", "K\x81hn", "Pohl", "Engel", "Horn", "Busch", "Bergmann",
    "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer", "\x9A" "bel",
    "\x8E" "rmel", "\x99" "zt\x81rk",
};
// Given names, joined by PersonName behind a surname and a comma.
constexpr std::string_view kGivenNames[] = {
    "Anna", "Hans", "Peter", "Maria", "Klaus", "J\x81rgen", "Ursula",
    "Monika", "Wolfgang", "Michael", "Petra", "Thomas", "Sabine", "Andreas",
    "Gabriele", "Werner", "Renate", "Stefan", "Karin", "Frank", "Brigitte",
    "Uwe", "Helga", "Dieter", "J\x94rg", "G\x81nter", "Elke", "Bernd",
    "Ingrid", "Horst", "Susanne", "Manfred", "Christa", "Ralf", "B\x84rbel",
    "Erika", "Helmut", "Birgit", "Gerhard", "Heike", "Rolf", "Anja",
    "Matthias", "Doris", "Lothar", "Katrin", "Dirk", "Marianne",
};
// Words for Title and Words; Shape also appends them to lengthen filler fields and the last field.
constexpr std::string_view kTitleWords[] = {
    "Geschichte", "der", "die", "und", "des", "Welt", "Kinder", "Stadt",
    "Leben", "Zeit", "Einf\x81hrung", "in", "Grundlagen", "Handbuch",
    "Deutschland", "Europa", "Sprache", "Kunst", "Musik", "Natur",
    "Wissenschaft", "Recht", "Wirtschaft", "Politik", "Gesellschaft",
    "Schule", "Familie", "Garten", "K\x81" "che", "Reise", "Berge", "Meer",
    "Tiere", "V\x94gel", "B\x84ume", "Blumen", "Gr\x81" "nde", "Wege",
    "M\x84rchen", "Erz\x84hlungen", "Gedichte", "Roman", "Briefe",
    "Tageb\x81" "cher", "Chemie", "Physik", "Mathematik", "Biologie",
    "Medizin", "Psychologie", "Philosophie", "Religion", "Theologie",
    "Technik", "Computer", "Programmierung", "Datenbanken", "Netze",
    "Stra\xE1" "e", "Flu\xE1", "Fu\xE1" "ball", "Gro\xE1stadt", "\x9A" "bungen",
    "\x9A" "berblick", "Praxis", "Theorie", "Methoden", "Beispiele",
    "Jahrhundert", "Mittelalter", "Neuzeit", "Gegenwart", "Zukunft",
    "Heimat", "Fremde", "Liebe", "Krieg", "Frieden", "Arbeit", "Freizeit",
};
// Leading articles for Title, sometimes wrapped in underscores.
constexpr std::string_view kArticles[] = {"Der", "Die", "Das", "Ein", "Eine"};
// Places of publication for the ALD 74 and the OLD 410 and 190 fields.
constexpr std::string_view kPlaces[] = {
    "Berlin", "M\x81nchen", "Hamburg", "K\x94ln", "Frankfurt am Main",
    "Stuttgart", "D\x81sseldorf", "Leipzig", "Dresden", "Hannover",
    "N\x81rnberg", "Bremen", "Wien", "Z\x81rich", "Basel", "G\x94ttingen",
    "T\x81" "bingen", "Freiburg im Breisgau", "Heidelberg", "Mainz",
    "Wiesbaden", "Darmstadt", "Bonn", "M\x81nster", "Kassel", "Weinheim",
    "Reinbek bei Hamburg", "Ravensburg", "W\x81rzburg", "Gie\xE1" "en",
};
// Publishers for the ALD 75 and OLD 412 fields.
constexpr std::string_view kPublishers[] = {
    "Beltz", "Rowohlt", "Suhrkamp", "Fischer-Taschenbuch-Verl.", "Hanser",
    "Kohlhammer", "Springer", "Oldenbourg", "Klett", "Cornelsen",
    "Westermann", "Schroedel", "dtv", "Reclam", "Piper", "Kiepenheuer & Witsch",
    "Ravensburger Buchverl.", "Oetinger", "Thienemann", "Carlsen",
    "Ullstein", "Heyne", "Goldmann", "Droemer Knaur", "Kl\x94" "ckner",
    "Vandenhoeck & Ruprecht", "Beck", "de Gruyter", "Vieweg", "Teubner",
    "Bibliographisches Inst.", "Brockhaus", "Duden-Verl.", "Herder",
    "Patmos", "Kaufmann", "Urania", "Kosmos", "BLV", "Gr\x84" "fe und Unzer",
};
// Headings used behind a kind prefix in Subject, and alone in the 30a, 710, 100 and 193 fields.
constexpr std::string_view kSubjectWords[] = {
    "Kind", "Jugend", "Geschichte", "Deutschland", "Erziehung", "Schule",
    "Umwelt", "Tier", "Pflanze", "Technik", "Kunst", "Musik", "Literatur",
    "Sprache", "Mathematik", "Chemie", "Physik", "Medizin", "Religion",
    "Politik", "Wirtschaft", "Recht", "Sport", "Reise", "Kochen",
    "Gesundheit", "Familie", "Frau", "Mann", "Alter", "Arbeit", "Beruf",
    "Computer", "Internet", "Film", "Theater", "Fotografie", "Garten",
    "Erdkunde", "Europ\x84ische Union", "Bev\x94lkerung", "Gro\xE1stadt",
};
// Kind prefixes placed directly behind each subfield mark in Subject.
constexpr std::string_view kSubjectKinds[] = {"s.", "z.", "g.", "p.",
                                              "k.", "c.", "f.", "w."};
// Note texts for the 81, 501 and 361 fields and for the sub-record line.
constexpr std::string_view kNotes[] = {
    "Literaturverz. S.",
    "Aus dem Engl. \x81" "bers.",
    "Includes bibliographical references",
    "Mit Register",
    "Erscheint j\x84hrlich",
    "Teilw. in Fraktur",
    "Orig.-Ausg.",
    "Lizenz des Verl.",
    "Bibliogr. S.",
    "Ausg. f\x81r Lehrer",
    "Sonderausg.",
    "Zugl.: Diss., Univ.",
    "Beil.: 1 Karte",
    "Enth. ferner",
    "Nachdr. der Ausg.",
    "Aus dem Franz. \x81" "bers.",
    "Gro\xE1" "druck-Ausg.",
};
// Series names for the ALD 19 and OLD 451 fields.
constexpr std::string_view kSeries[] = {
    "Rororo", "dtv junior", "Fischer-Taschenb\x81" "cher", "Beck'sche Reihe",
    "Reclams Universal-Bibliothek", "Ravensburger Taschenb\x81" "cher",
    "Was ist was", "Duden-Taschenb\x81" "cher", "Kosmos-Naturf\x81hrer",
    "Heyne-B\x81" "cher", "Suhrkamp-Taschenbuch", "Wissenschaftliche Reihe",
};
// Corporate bodies for the ALD 60 and 61 and the OLD 240 and 243 fields.
constexpr std::string_view kBodies[] = {
    "Deutsche Forschungsgemeinschaft", "Bundeszentrale f\x81r politische Bildung",
    "Goethe-Institut", "Stiftung Warentest", "Deutscher Alpenverein",
    "Landesamt f\x81r Statistik", "Universit\x84t T\x81" "bingen",
    "Deutsches Museum", "Arbeitskreis Jugendliteratur", "Evangelische Kirche",
};
// Edition statements for the ALD 71 and OLD 403 fields.
constexpr std::string_view kEditions[] = {
    "1.", "2.", "3.", "4.", "5.", "2. Aufl.", "3., \x81" "berarb. Aufl.",
    "Neuausg.", "6. Aufl.", "1. Aufl.", "10.", "Orig.-Ausg.",
};
// Medium descriptions behind the OLD 060CD/ and 700cas/ prefixes.
constexpr std::string_view kMediaCd[] = {
    "H\x94rspiel", "Musik", "Lieder", "Sprachkurs", "Lesung", "Klassik",
};

// Joins the parts in order. The elements of a braced list are evaluated
// from left to right, unlike the operands of "+" or the arguments of a call,
// so parts that draw random numbers draw them in the same order with every
// compiler.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  // All parts were evaluated while the list was built; here they are only appended in order.
  for (std::string_view p : parts) s += p;
  return s;
}

// One draw per digit, each 0 to 9; a count of 0 gives an empty string without drawing.
std::string Digits(Rng& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng.Below(10));
  return s;
}

// The surname is drawn before the given name, giving "Surname, Given".
std::string PersonName(Rng& rng) {
  std::string s(rng.Pick(kSurnames));
  s += ", ";
  s += rng.Pick(kGivenNames);
  return s;
}

// A title of 2 to 8 words; sometimes with a leading article marked as
// non-sorting by underscores ("_Die_ Stadt ...").
std::string Title(Rng& rng) {
  std::string s;
  // 15% of titles get an article in underscores; only the other 85% draw again, and 20% of those
  // get a plain article, about 17% in all.
  if (rng.Chance(150)) {
    s += '_';
    s += rng.Pick(kArticles);
    s += "_ ";
  } else if (rng.Chance(200)) {
    s += rng.Pick(kArticles);
    s += ' ';
  }
  // 2 to 8 words, separated by single blanks, with none before the first.
  int words = rng.Between(2, 8);
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += rng.Pick(kTitleWords);
  }
  return s;
}

// The same word loop as in Title, with the word count bounds chosen by the caller and no article.
std::string Words(Rng& rng, int lo, int hi) {
  std::string s;
  int words = rng.Between(lo, hi);
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += rng.Pick(kTitleWords);
  }
  return s;
}

// Below(57) gives 0 to 56, so years run from 1950 to 2006.
std::string Year(Rng& rng) { return std::to_string(1950 + rng.Below(57)); }

// An ISBN-10 of the German group with its check digit.
std::string Isbn(Rng& rng) {
  // The group digit 3 and eight random digits are the nine data digits of an ISBN-10.
  std::string digits = "3" + Digits(rng, 8);
  int sum = 0;
  // Weights 10 down to 2 over the nine data digits, as ISBN-10 defines them.
  for (int i = 0; i < 9; ++i) sum += (10 - i) * (digits[i] - '0');
  // The check digit makes the weighted sum, with weight 1 for the check, a multiple of 11: a sum
  // of 130 leaves 9 and gives check 2; a remainder of 0 gives 0, and 10 is written as X.
  int check = (11 - sum % 11) % 11;
  // Hyphenated as 3-dd-dddddd-c: the group, two digits, six digits and the check.
  std::string s = "3-";
  s += digits.substr(1, 2);
  s += '-';
  s += digits.substr(3, 6);
  s += '-';
  s += check == 10 ? 'X' : static_cast<char>('0' + check);
  return s;
}

std::string Pages(Rng& rng) {
  // 24 to 900 pages; half of these get illustrations (half of those plain " : Ill."), and 70% a
  // height of 15 to 30 cm.
  std::string s = std::to_string(rng.Between(24, 900)) + " S.";
  if (rng.Chance(500)) s += rng.Chance(500) ? " : Ill." : " : zahlr. Ill., graph. Darst.";
  if (rng.Chance(700)) s += " ; " + std::to_string(rng.Between(15, 30)) + " cm";
  return s;
}

std::string Price(Rng& rng) {
  // Cat keeps the draw order: the amount 5 to 148 before the single decimal digit, so 12 and 5
  // give "DM 12,50".
  return Cat({"DM ", std::to_string(rng.Between(5, 148)), ",", Digits(rng, 1), "0"});
}

// 1 to 3 parts, each a subfield mark, a kind prefix and a heading; the result starts with the
// mark, so "33 " is followed directly by it.
std::string Subject(Rng& rng) {
  std::string s;
  int parts = rng.Between(1, 3);
  for (int i = 0; i < parts; ++i) {
    s += kPartSep;
    s += rng.Pick(kSubjectKinds);
    s += rng.Pick(kSubjectWords);
  }
  return s;
}

// One record under construction: its fields in line order. Optional
// fields may be dropped again to keep the line within kMaxLine.
struct Line {
  // Field texts in line order; Join puts them together.
  std::vector<std::string> fields;
  // Parallel to fields: optional[i] tells whether Shape's first phase may drop fields[i]; Add,
  // erase and pop keep both the same length.
  std::vector<bool> optional;

  // Fields are optional unless the caller passes false, as the fixed fields of a record do.
  void Add(std::string field, bool is_optional = true) {
    fields.push_back(std::move(field));
    optional.push_back(is_optional);
  }
  size_t Bytes() const {
    // The joined length: the field bytes plus one separator between neighbours; fields of 3 and 5
    // bytes give 9, no fields give 0.
    size_t n = fields.empty() ? 0 : fields.size() - 1;
    for (const auto& f : fields) n += f.size();
    return n;
  }
};

// Brings a line to `fields` fields (10..30) and about `bytes` bytes
// (200..700): drops optional fields from the end while there are too many or
// the line is too long, adds fields made by `filler` while there are too
// few, lengthens the added fields while the line is too short, and cuts the
// last field as a last resort.
template <typename Filler>
void Shape(Line& line, Rng& rng, Filler filler, int fields, size_t bytes) {
  auto count = [&line] { return static_cast<int>(line.fields.size()); };
  // First phase: while the line has too many bytes or fields and still more than kMinFields, drop
  // the last optional field.
  while ((line.Bytes() > bytes || count() > fields) && count() > kMinFields) {
    size_t i = line.fields.size();
    while (i > 0 && !line.optional[i - 1]) --i;
    // No optional field is left, so dropping ends with the line as it stands.
    if (i == 0) break;
    // Both vectors lose the same index, keeping them parallel.
    line.fields.erase(line.fields.begin() + static_cast<long>(i - 1));
    line.optional.erase(line.optional.begin() + static_cast<long>(i - 1));
  }
  // Fields from this index on are filler; only these are chosen for lengthening below.
  const size_t first_added = line.fields.size();
  while (count() < fields) line.Add(filler(rng));
  // Second phase: grow the line until it reaches the byte goal.
  while (line.Bytes() < bytes) {
    // When filler exists, 70% of the steps lengthen a randomly chosen filler field by one title
    // word.
    if (first_added < line.fields.size() && rng.Chance(700)) {
      size_t i = first_added + rng.Below(static_cast<uint32_t>(line.fields.size() - first_added));
      // An empty filler field is left alone and the step falls through to adding a field or
      // lengthening the last one.
      if (!line.fields[i].empty()) {
        line.fields[i] += ' ';
        line.fields[i] += rng.Pick(kTitleWords);
        continue;
      }
    }
    // Below 30 fields a new filler field is added; at the cap the last field grows by one word
    // instead.
    if (count() < kMaxFields) {
      line.Add(filler(rng));
    } else {
      line.fields.back() += ' ';
      line.fields.back() += rng.Pick(kTitleWords);
    }
  }
  // Third phase: cut from the end to kMaxLine. A 710-byte line with a 50-byte last field cuts that
  // field to 40 bytes; a last field not longer than the excess plus 8 is removed whole, optional
  // or not.
  while (line.Bytes() > kMaxLine) {
    std::string& last = line.fields.back();
    size_t excess = line.Bytes() - kMaxLine;
    if (last.size() > excess + 8) {
      last.resize(last.size() - excess);
    } else {
      line.fields.pop_back();
      line.optional.pop_back();
    }
  }
}

// An empty field in the middle yields two adjacent separators.
std::string Join(const Line& line) {
  std::string s;
  for (size_t i = 0; i < line.fields.size(); ++i) {
    if (i > 0) s += kFieldSep;
    s += line.fields[i];
  }
  return s;
}

// Volume parts behind the record proper: further volumes ("Bd. 2"), or
// rarely a part that starts with a title category and so stays in the
// record.
std::string VolumeTail(Rng& rng, bool ald) {
  std::string s;
  // Only for ALD, 15% of the time: a part that opens with a title field 20 and a pages field 77,
  // separated as fields are.
  if (ald && rng.Chance(150)) {
    s += kVolumeMark;
    s += "20 ";
    s += Title(rng);
    s += kFieldSep;
    s += "77 " + Pages(rng);
    return s;
  }
  // Otherwise 1 to 3 consecutive volumes from a first number of 1 to 4: first 2 with 3 volumes
  // gives "Bd. 2", "Bd. 3" and "Bd. 4", each behind a volume mark.
  int volumes = rng.Between(1, 3);
  int first = rng.Between(1, 4);
  for (int i = 0; i < volumes; ++i) {
    s += kVolumeMark;
    s += "Bd. " + std::to_string(first + i);
    // 30% of the volumes get a subtitle of 1 to 3 words.
    if (rng.Chance(300)) s += ": " + Words(rng, 1, 3);
  }
  return s;
}

// ---- ALD kind ----

// The fields that make a record longer: headings, notes, further persons.
std::string AldFiller(Rng& rng) {
  // Eight equally likely cases; cases 0 and 1 both give a 33 heading, so those come twice as often
  // as each other kind.
  switch (rng.Below(8)) {
    case 0:
    case 1:
      return "33 " + Subject(rng);
    case 2:
      return Cat({"81 ", rng.Pick(kNotes), " ", Words(rng, 1, 3)});
    case 3:
      return "42 " + PersonName(rng);
    case 4:
      return "31 " + Subject(rng);
    case 5:
      return "85 " + Words(rng, 2, 4);
    case 6:
      return "37 " + Words(rng, 1, 3);
    default:
      // Case 7: tag 30a with the heading directly behind it, without a blank.
      return "30a" + std::string(rng.Pick(kSubjectWords));
  }
}

std::string AldRecord(Rng& rng, uint64_t serial) {
  Line line;
  // The targets for Shape are the first draws of every record: 10 to 30 fields and 200 to 700
  // bytes.
  const int fields = rng.Between(kMinFields, kMaxFields);
  const size_t bytes = static_cast<size_t>(rng.Between(static_cast<int>(kMinLine), static_cast<int>(kMaxLine)));
  // Identifier: usually first, now and then behind a marker character.
  std::string id = std::to_string(1000000 + serial);
  // 2% of records put a letter before the identifier tag; the identifier is 1000000 plus the
  // line's serial.
  if (rng.Chance(20)) {
    line.Add("a00 " + id, false);
  } else {
    line.Add("00 " + id, false);
  }
  if (rng.Chance(30)) line.Add("01 " + Digits(rng, 6));
  // 4% of records carry a fixed 09 field: seven digits, a plus sign and a part number 1 to 12.
  bool sub_record = rng.Chance(40);
  if (sub_record) line.Add(Cat({"09 ", Digits(rng, 7), "+", std::to_string(rng.Between(1, 12))}), false);
  // Drawn before the optional 21 field: 3% of records get no 20 title field.
  bool has_title = !rng.Chance(30);
  if (rng.Chance(60)) line.Add("21 " + Title(rng));  // before the title: its own 331
  if (has_title) line.Add("20 " + Title(rng), false);
  if (rng.Chance(250)) line.Add("21 " + Words(rng, 2, 5));
  if (rng.Chance(40)) line.Add("23 " + Words(rng, 2, 4));
  if (rng.Chance(50)) line.Add("22 " + Words(rng, 1, 3));
  if (rng.Chance(30)) line.Add("24 " + Words(rng, 1, 2));
  if (rng.Chance(100)) {
    line.Add(Cat({"19 ", rng.Pick(kSeries), "\x1F" "b", std::to_string(rng.Between(1, 400))}));
  }
  // 85% of records get an author 40, kept as a fixed field like the place, publisher, year and
  // pages below.
  if (rng.Chance(850)) line.Add("40 " + PersonName(rng), false);
  if (rng.Chance(150)) line.Add("41 " + PersonName(rng));
  constexpr std::string_view kRoles[] = {"42 ", "43 ", "47 ", "55 ", "56 ", "59 ",
                                         "401", "402", "403", "412"};
  // 0 to 3 further persons, each a role tag from kRoles and a name; the three-digit tags carry no
  // blank.
  for (int i = rng.Between(0, 3); i > 0; --i) line.Add(Cat({rng.Pick(kRoles), PersonName(rng)}));
  if (rng.Chance(100)) line.Add("60 " + std::string(rng.Pick(kBodies)));
  if (rng.Chance(30)) line.Add("61 " + std::string(rng.Pick(kBodies)));
  if (rng.Chance(400)) line.Add("71 " + std::string(rng.Pick(kEditions)));
  if (rng.Chance(900)) line.Add("74 " + std::string(rng.Pick(kPlaces)), false);
  if (rng.Chance(900)) line.Add("75 " + std::string(rng.Pick(kPublishers)), false);
  if (rng.Chance(920)) line.Add("76 " + Year(rng), false);
  // 2% of records get a second year field with a letter in place of the blank.
  if (rng.Chance(20)) line.Add("76p" + Year(rng));
  if (rng.Chance(800)) line.Add("77 " + Pages(rng), false);
  if (rng.Chance(700)) line.Add("87 " + Isbn(rng));
  if (rng.Chance(400)) line.Add("33 " + Subject(rng));
  if (rng.Chance(150)) line.Add("33 " + Subject(rng));
  if (rng.Chance(60)) line.Add("31 " + Subject(rng));
  // 10% of records get a series 19 with a subfield b holding a number 1 to 400.
  if (rng.Chance(100)) {
    std::string f = "193";
    // 10% of these use a fixed term instead of a heading; 1 to 3 subject parts follow directly.
    f += rng.Chance(100) ? "Gro\xE1" "druck" : rng.Pick(kSubjectWords);
    f += Subject(rng);
    line.Add(f);
  }
  if (rng.Chance(100)) {
    std::string f = "100";
    for (int i = rng.Between(1, 3); i > 0; --i) {
      f += kPartSep;
      // Below(4) gives a code letter from a to d.
      f += static_cast<char>('a' + rng.Below(4));
      f += ' ';
      f += rng.Pick(kSubjectWords);
    }
    line.Add(f);
  }
  if (rng.Chance(500)) line.Add(Cat({"81 ", rng.Pick(kNotes), " ", std::to_string(rng.Between(1, 400))}));
  if (rng.Chance(50)) line.Add("81F" + Words(rng, 2, 6));
  if (rng.Chance(50)) line.Add("85 " + Words(rng, 2, 4));
  if (rng.Chance(50)) line.Add("88 " + Isbn(rng));
  if (rng.Chance(40)) line.Add("90 " + Words(rng, 1, 3));
  if (rng.Chance(30)) line.Add("90a" + Digits(rng, 4));
  if (rng.Chance(30)) line.Add("92 " + Words(rng, 1, 3));
  if (rng.Chance(50)) line.Add("30a" + std::string(rng.Pick(kSubjectWords)));
  if (rng.Chance(40)) line.Add("39 " + Words(rng, 1, 3));
  if (rng.Chance(20)) line.Add("99n" + Digits(rng, 8));
  // Categories the converter drops.
  constexpr std::string_view kDropped[] = {"0c ", "25 ", "30h", "32A", "37 ",
                                           "68 ", "70 ", "72 ", "89B", "97a",
                                           "9A1", "902", "31b", "45 "};
  // 0 to 2 fields with tags from kDropped, each followed by 1 to 3 words.
  for (int i = rng.Between(0, 2); i > 0; --i) line.Add(Cat({rng.Pick(kDropped), Words(rng, 1, 3)}));
  // Categories no rule takes: logged with the record number.
  constexpr std::string_view kUnknown[] = {"57 ", "53 ", "5X ", "12 ", "C7 ", "X1 "};
  // 4% of records get one field with a tag from kUnknown.
  if (rng.Chance(40)) line.Add(Cat({rng.Pick(kUnknown), Words(rng, 1, 3)}));
  if (rng.Chance(20)) line.Add("", true);  // two NULs in a row
  // 2% of records get a note field with a blank before the tag and one at the end.
  if (rng.Chance(20)) line.Add(" 81 " + std::string(rng.Pick(kNotes)) + " ");
  // Shape works on all fields added so far; its first phase never drops the fields added with
  // false.
  Shape(line, rng, AldFiller, fields, bytes);
  // Sub-record of an outside supplier.
  if (rng.Chance(30)) {
    // After Shape, 3% of records have their last field replaced by a sub-record note, whatever
    // that field was; the line length moves accordingly. 15% of these carry (y) instead of (u).
    line.fields.back() = Cat({"81 *EKZ-", Digits(rng, 6), rng.Chance(150) ? " (y) " : " (u) ", rng.Pick(kNotes)});
  }
  std::string s = Join(line);
  // 5% of records get volume parts behind the joined fields, outside Shape's byte count.
  if (rng.Chance(50)) s += VolumeTail(rng, true);
  return s;
}

// ---- OLD kind ----

std::string OldFiller(Rng& rng) {
  // Seven equally likely cases; cases 0 and 1 both give a 710 field, so it comes twice as often as
  // each other kind.
  switch (rng.Below(7)) {
    case 0:
    case 1:
      return Cat({"710 ", rng.Pick(kSubjectWords), " / ", rng.Pick(kSubjectWords)});
    case 2:
      return Cat({"501 ", rng.Pick(kNotes), " ", Words(rng, 1, 3)});
    case 3:
      return "200 " + PersonName(rng);
    case 4:
      return "361 " + Words(rng, 2, 5);
    case 5:
      return "750 " + Words(rng, 1, 3);
    default:
      // A notation of three digits, a point and two digits, such as "123.45".
      return Cat({"700 ", Digits(rng, 3), ".", Digits(rng, 2)});
  }
}

std::string OldRecord(Rng& rng, uint64_t serial) {
  Line line;
  const int fields = rng.Between(kMinFields, kMaxFields);
  const size_t bytes = static_cast<size_t>(rng.Between(static_cast<int>(kMinLine), static_cast<int>(kMaxLine)));
  line.Add("000 D-" + std::to_string(4000000 + serial), false);
  if (rng.Chance(50)) line.Add("001 " + Digits(rng, 8));  // refused, logged
  if (rng.Chance(30)) line.Add("089 " + Digits(rng, 6));
  // Drawn before the 100 field: 3% of records get no 315 or 335 title.
  bool has_title = !rng.Chance(30);
  if (rng.Chance(800)) line.Add("100 " + PersonName(rng), false);
  if (rng.Chance(200)) line.Add("200 " + PersonName(rng));
  if (rng.Chance(50)) line.Add("203 " + PersonName(rng));
  if (rng.Chance(30)) line.Add("104 " + PersonName(rng));
  if (has_title) {
    // 80% of titles use tag 315, the rest 335; 10% of them add a subfield b of 1 to 3 words.
    std::string f = rng.Chance(800) ? "315 " : "335 ";
    f += Title(rng);
    if (rng.Chance(100)) f += std::string(1, kPartSep) + "b" + Words(rng, 1, 3);
    line.Add(f, false);
  }
  if (rng.Chance(50)) line.Add("320 " + Words(rng, 1, 4));
  if (rng.Chance(50)) line.Add("350 " + Words(rng, 1, 3));
  if (rng.Chance(50)) line.Add("240 " + std::string(rng.Pick(kBodies)));
  if (rng.Chance(20)) line.Add("243 " + std::string(rng.Pick(kBodies)));
  if (rng.Chance(300)) line.Add("403 " + std::string(rng.Pick(kEditions)));
  if (rng.Chance(900)) line.Add("410 " + std::string(rng.Pick(kPlaces)), false);
  if (rng.Chance(900)) line.Add("412 " + std::string(rng.Pick(kPublishers)), false);
  if (rng.Chance(920)) line.Add("425 " + Year(rng), false);
  // The pages are always drawn first; 4% replace them by a cassette line, then another 4% by a
  // CD-ROM line, the later winning.
  if (rng.Chance(800)) {
    std::string pages = Pages(rng);
    if (rng.Chance(40)) pages = std::to_string(rng.Between(1, 4)) + " Cassette (60 Min.)";
    if (rng.Chance(40)) pages = "1 CD-ROM : Beil. ; 12 cm";
    line.Add("433 " + pages, false);
  }
  // In the ternary only the taken branch draws, so the 1% bare "540 3-" field draws no ISBN.
  if (rng.Chance(700)) line.Add(rng.Chance(10) ? "540 3-" : "540 " + Isbn(rng));
  // Likewise 1% of the price fields are a bare "592 DM" without a drawn amount.
  if (rng.Chance(300)) line.Add(rng.Chance(10) ? "592 DM" : "592 " + Price(rng));
  // Tag and medium text stand without a blank between them.
  if (rng.Chance(50)) line.Add("060CD/" + std::string(rng.Pick(kMediaCd)));
  if (rng.Chance(30)) line.Add("700cas/" + std::string(rng.Pick(kMediaCd)));
  if (rng.Chance(50)) line.Add(Cat({"700 ", Digits(rng, 3), ".", Digits(rng, 2)}));
  if (rng.Chance(30)) line.Add("460 " + std::string(rng.Chance(700) ? "Ein Bilderbuch" : "Erstlesebuch"));
  if (rng.Chance(30)) line.Add("190 " + std::string(rng.Pick(kPlaces)));
  if (rng.Chance(30)) line.Add("194 " + Words(rng, 1, 2));
  if (rng.Chance(100)) line.Add("361 " + std::string(rng.Pick(kNotes)));
  if (rng.Chance(50)) line.Add("556 ISBN " + Isbn(rng));
  if (rng.Chance(30)) line.Add("588 " + Words(rng, 1, 3));
  if (rng.Chance(60)) line.Add("710 " + std::string(rng.Pick(kSubjectWords)));
  if (rng.Chance(40)) line.Add("451 " + std::string(rng.Pick(kSeries)));
  // Tags the converter drops.
  constexpr std::string_view kDropped[] = {"068 ", "092 ", "102 ", "160 ", "195 ",
                                           "356 ", "570 ", "589 ", "600 ", "9A  ",
                                           "999 "};
  // 0 to 2 fields with tags from kDropped, each followed by 1 to 2 words.
  for (int i = rng.Between(0, 2); i > 0; --i) line.Add(Cat({rng.Pick(kDropped), Words(rng, 1, 2)}));
  if (rng.Chance(10)) line.Add("\xDB\xDB\xDB\xDB\xDB\xDB");
  // Tags outside the accepted list: logged with the record number.
  constexpr std::string_view kUnknown[] = {"005 ", "050 ", "077 ", "300 ", "520 "};
  // 4% of records get one field with a tag from kUnknown.
  if (rng.Chance(40)) line.Add(Cat({rng.Pick(kUnknown), Words(rng, 1, 3)}));
  // 2% of records get an empty field, which Join turns into two adjacent separators unless it ends
  // up last.
  if (rng.Chance(20)) line.Add("", true);
  // Shape works on all fields added so far; the fixed fields are never dropped in its first phase.
  Shape(line, rng, OldFiller, fields, bytes);
  if (rng.Chance(30)) {
    // As for ALD: 3% of records get their last field replaced after Shape, 15% of these with (y).
    line.fields.back() = Cat({"361 *EKZ-", Digits(rng, 6), rng.Chance(150) ? " (y) " : " (u) ", rng.Pick(kNotes)});
  }
  std::string s = Join(line);
  // 5% of records get volume parts, which for OLD are always "Bd." volumes.
  if (rng.Chance(50)) s += VolumeTail(rng, false);
  return s;
}

// What one file got, for its MANIFEST line: bytes and lines actually written.
struct FileStats {
  std::string name;
  uint64_t bytes = 0;
  uint64_t lines = 0;
};

// Writes whole records until the byte count reaches target, so the file ends with the first line
// that meets it and may pass it by up to one line.
bool WriteFile(const std::string& dir, const std::string& name, uint64_t target,
               uint64_t seed, bool ald, FileStats& stats, std::string& error) {
  std::string path = dir + "/" + name;
  // Binary mode, so CR LF and every byte are written as they stand.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> buffer(1 << 20);
  // A full buffer of 1 MiB; the vector outlives the FILE, which is closed before the function
  // returns.
  std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
  // Each file has its own fixed seed, so its bytes depend only on its own target.
  Rng rng(seed);
  stats = FileStats{name, 0, 0};
  std::string line;
  while (stats.bytes < target) {
    // The line count doubles as the record serial, so identifiers rise by one per line from the
    // base.
    line = ald ? AldRecord(rng, stats.lines) : OldRecord(rng, stats.lines);
    line += kCrLf;
    // A short write ends the loop without counting the line; ferror then marks the failure.
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) break;
    stats.bytes += line.size();
    ++stats.lines;
  }
  bool ok = std::ferror(f) == 0;
  // fclose writes the buffered rest, so its failure also makes the file fail.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

int Usage() {
  std::fprintf(stderr, "usage: gen_corpus --size MB --out DIR\n");
  return 2;
}

int Main(int argc, char** argv) {
  // -1 marks a missing --size; the check below needs a positive value.
  double size_mb = -1;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An option needs a following argument; otherwise the usage line is printed.
    if (arg == "--size" && i + 1 < argc) {
      char* end = nullptr;
      size_mb = std::strtod(argv[++i], &end);
      // The whole argument must parse as a number: "0.2" passes, "2MB" and "" fail.
      if (end == argv[i] || *end != '\0') return Usage();
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      return Usage();
    }
  }
  // A size that is zero, negative or absent, or a missing directory, is a usage error.
  if (size_mb <= 0 || out.empty()) return Usage();
  // An existing directory is reused; only its last component is created.
  if (::mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  std::string manifest = out + "/MANIFEST";
  // The old MANIFEST is removed first, so a run that fails leaves none and the corpus reads as
  // incomplete.
  std::remove(manifest.c_str());
  // Megabytes are decimal and truncated: 0.2 gives 200000 bytes.
  const uint64_t total = static_cast<uint64_t>(size_mb * 1e6);
  // 55% in two parts so that total * 55 cannot overflow: 200000 gives 2000 * 55 + 0 = 110000, and
  // 12345 gives 6765 + 24 = 6789.
  const uint64_t ald_bytes = total / 100 * 55 + total % 100 * 55 / 100;
  FileStats ald, old;
  std::string error;
  // A failure in the ALD file skips the OLD file; both report through error.
  if (!WriteFile(out, "cat_0001.ald", ald_bytes, 0x7265'6C76'616E'0001ULL, true, ald, error) ||
      !WriteFile(out, "kat_0001.old", total - ald_bytes, 0x7265'6C76'616E'0002ULL, false, old, error)) {
    std::fprintf(stderr, "gen_corpus: %s\n", error.c_str());
    return 1;
  }
  // Written only after both files were written without error.
  FILE* m = std::fopen(manifest.c_str(), "w");
  if (m == nullptr) {
    std::fprintf(stderr, "gen_corpus: cannot create %s\n", manifest.c_str());
    return 1;
  }
  // One line per file: its name, bytes and lines.
  for (const FileStats* s : {&ald, &old}) {
    std::fprintf(m, "%s %llu %llu\n", s->name.c_str(), static_cast<unsigned long long>(s->bytes),
                 static_cast<unsigned long long>(s->lines));
  }
  // fclose writes the buffered manifest, so its result decides whether the manifest is complete.
  if (std::fclose(m) != 0) {
    std::fprintf(stderr, "gen_corpus: cannot write %s\n", manifest.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace trelvan

// The exit status is Main's: 0 on success, 1 on a file error, 2 on a usage error.
int main(int argc, char** argv) { return trelvan::Main(argc, argv); }
