// Micro-benchmarks of the conversion steps: the field chains of both input
// kinds (ConvertField), the record writer's text (FormatRecord) and whole
// lines through record assembly (AssembleLine, which also writes each
// completed record to the output file), and the sort of a record's field
// lines (ASORT) on its own.
//
// The log and output files go to a temporary directory that is removed at
// the end; the console is the screen model alone (no terminal). The fields
// are typical of the benchmark corpus (bench/gen_corpus.cc); the "logged"
// sets hold fields that no rule takes, so each costs one log line.
//
// The benchmarks that write files run twice: /0 appends with one open,
// append and close per message or record, /1 through the append buffers
// that a conversion run uses (runtime/append_files.h).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/assemble.h"
#include "app/field.h"
#include "app/record.h"
#include "app/run_state.h"
#include "app/xwrite.h"
#include "runtime/append_files.h"
#include "runtime/console.h"
#include "runtime/list.h"
#include "runtime/settings.h"

namespace trelvan {
namespace {

using namespace std::string_literals;

// ALD fields that a rule takes without a note.
const std::vector<std::string> kAldFields = {
    "00 1004711",
    "20 _Die_ Geschichte der Stadt Leipzig im Mittelalter",
    "21 Einf\x81hrung in die Grundlagen",
    "40 M\x81ller, Anna",
    "41 Schr\x94" "der, Hans",
    "47 Wei\xE1, Karin",
    "71 3. Aufl.",
    "74 M\x81nchen",
    "75 Kiepenheuer & Witsch",
    "76 1998",
    "77 253 S. : Ill. ; 24 cm",
    "87 3-12-345678-9",
    "33 \x1Fs.Kind\x1Fz.Geschichte\x1Fg.Deutschland",
    "193Gro\xE1" "druck\x1Fs.Lesen",
    "100\x1F" "a Geschichte\x1F" "b Neuzeit",
    "81 Literaturverz. S. 240 - 251",
    "37 Wege Leben",
    "30aTechnik",
    "19 Rororo\x1F" "b112",
};

// OLD fields that the chain and the acceptance step take without a note.
const std::vector<std::string> kOldFields = {
    "000 D-4000815",
    "100 K\x94hler, Katrin",
    "200 Haas, Maria",
    "315 _Das_ Haus am Meer",
    "410 Hamburg",
    "412 Rowohlt",
    "425 2001",
    "433 669 S. : zahlr. Ill., graph. Darst. ; 21 cm",
    "540 3-499-12345-6",
    "592 DM 12,80",
    "060CD/H\x94rspiel",
    "460 Ein Bilderbuch",
    "710 Umwelt / Tier",
    "501 Aus dem Engl. \x81" "bers.",
    "068 Wege Leben",
    "361 Beispiele V\x94gel B\x84ume",
};

const std::vector<std::string> kAldLogged = {"57 Gedichte", "X1 Welt Zeit", "12 Recht"};
const std::vector<std::string> kOldLogged = {"001 12345678", "050 Natur", "520 Schule"};

// A typical record line of each kind (fields split by NUL).
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\0';
    line += fields[i];
  }
  return line;
}

// The log and output files of the run, in a temporary directory.
class RunFiles {
 public:
  RunFiles() {
    char tmpl[] = "/tmp/trelvan_micro_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    LOGFILE = dir_ + "/cat_1.LOG";
    cOutFile = dir_ + "/cat_1.mab";
    ResetConsole(25, 80);
    ApplyRunSettings();
  }
  ~RunFiles() {
    std::remove((dir_ + "/cat_1.log").c_str());
    std::remove((dir_ + "/cat_1.mab").c_str());
    std::remove(dir_.c_str());
  }
  // Empties both files, so that a long run does not fill the disk.
  void Truncate() const {
    (void)CloseAppendFiles();
    for (const char* name : {"/cat_1.log", "/cat_1.mab"}) {
      if (FILE* f = std::fopen((dir_ + name).c_str(), "wb")) std::fclose(f);
    }
  }

 private:
  std::string dir_;
};

RunFiles& Files() {
  static RunFiles files;
  return files;
}

// Turns on appending through buffers, until `b` is reset, when the
// benchmark's argument is 1.
void StartBuffering(const benchmark::State& state, std::optional<AppendBuffering>& b) {
  if (state.range(0) == 1) b.emplace([](std::string_view) {});
}

void ConvertFields(benchmark::State& state, const std::vector<std::string>& fields, bool ald) {
  Files();
  std::optional<AppendBuffering> buffering;
  StartBuffering(state, buffering);
  RecordBuffer rb;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& f : fields) ConvertField(f, rb, ald);
    benchmark::DoNotOptimize(rb.aFields.data());
    rb = RecordBuffer();
  }
  for (const std::string& f : fields) bytes += static_cast<int64_t>(f.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fields.size()));
  state.SetBytesProcessed(state.iterations() * bytes);
  buffering.reset();
  Files().Truncate();
}

void BM_ConvertFieldAld(benchmark::State& state) { ConvertFields(state, kAldFields, true); }
void BM_ConvertFieldOld(benchmark::State& state) { ConvertFields(state, kOldFields, false); }
void BM_ConvertFieldAldLogged(benchmark::State& state) { ConvertFields(state, kAldLogged, true); }
void BM_ConvertFieldOldLogged(benchmark::State& state) { ConvertFields(state, kOldLogged, false); }
BENCHMARK(BM_ConvertFieldAld)->Arg(0);
BENCHMARK(BM_ConvertFieldOld)->Arg(0);
BENCHMARK(BM_ConvertFieldAldLogged)->Arg(0)->Arg(1);
BENCHMARK(BM_ConvertFieldOldLogged)->Arg(0)->Arg(1);

// The field lines of a typical converted record, in order of arrival.
const std::vector<std::string> kRecordLines = {
    "331 _Die_ Geschichte der Stadt Leipzig im Mittelalter",
    "100 M\x81ller, Anna",
    "100b Schr\x94" "der, Hans \xAA[Hrsg.]",
    "100b Wei\xE1, Karin \xAA[\x9A" "bers.]",
    "403 3. Aufl.",
    "410 M\x81nchen",
    "412 Kiepenheuer & Witsch",
    "425 1998",
    "433 253 S. : Ill. ; 24 cm",
    "540a3-12-345678-9",
    "710 Kind / Geschichte / Deutschland",
    "710 Geschichte; Neuzeit",
    "710 Umwelt",
    "501 Literaturverz. S. 240 - 251",
    "501 Mit Register",
    "700 Technik",
    "310 Rororo/b112",
    "359 Wege",
};

void BM_FormatRecord(benchmark::State& state) {
  Files();
  std::vector<std::string> fields;
  int64_t bytes = 0;
  for (auto _ : state) {
    fields = kRecordLines;  // FormatRecord sorts in place
    FormattedRecord r = FormatRecord(fields, 41, "g", "ISBN 3-12-345678-9 DM 12,80", "h", "1004711");
    bytes += static_cast<int64_t>(r.text.size());
    benchmark::DoNotOptimize(r.text.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormatRecord);

// ASORT alone over the field lines of a record: /0 in order of arrival,
// /1 already in order, /2 with two lines that rank equal (they differ only
// in trailing blanks). Every iteration first restores the unsorted lines,
// which copies the bytes into the strings' own buffers without allocating.
void BM_AsortFieldLines(benchmark::State& state) {
  ApplyRunSettings();
  std::vector<std::string> lines = kRecordLines;
  if (state.range(0) == 1) ASORT(lines);
  if (state.range(0) == 2) lines.push_back("710 Umwelt   ");
  const std::vector<std::string> unsorted = lines;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) lines[i].assign(unsorted[i]);
    ASORT(lines);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AsortFieldLines)->Arg(0)->Arg(1)->Arg(2);

// Whole lines: every iteration completes the previous record through XWRITE,
// which appends it to the output file.
void AssembleLines(benchmark::State& state, const std::string& line, bool ald) {
  Files().Truncate();
  std::optional<AppendBuffering> buffering;
  StartBuffering(state, buffering);
  RecordBuffer rb;
  for (auto _ : state) {
    AssembleLine(line, rb, ald);
    if (rb.nRecord >= 10000) {
      state.PauseTiming();
      Files().Truncate();
      rb.nRecord = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
  buffering.reset();
  Files().Truncate();
}

void BM_AssembleLineAld(benchmark::State& state) { AssembleLines(state, JoinFields(kAldFields), true); }
void BM_AssembleLineOld(benchmark::State& state) { AssembleLines(state, JoinFields(kOldFields), false); }
BENCHMARK(BM_AssembleLineAld)->Arg(0)->Arg(1);
BENCHMARK(BM_AssembleLineOld)->Arg(0)->Arg(1);

}  // namespace
}  // namespace trelvan

BENCHMARK_MAIN();
