// Held writes: what a thread converting ahead would have written, written
// out later by the run with the record numbers put right.
#include "app/held_writes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/assemble.h"
#include "app/conversion_support.h"
#include "app/record.h"
#include "app/run_state.h"
#include "runtime/console.h"
#include "runtime/text.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

// The fixed-width number of a header (STRZERO(n, 5, 0)) and of a note
// prefix (STR(n, 6, 0)), for the smallest and largest records and where the
// count of digits changes.
TEST(HeldWrites, PutRecordNumberAsStrzeroAndStr) {
  for (const long n : {0L, 8L, 9L, 98L, 99L, 12344L, 99997L, 99998L}) {
    SCOPED_TRACE(n);
    std::string header = "### #####n";
    PutRecordNumber(header.data() + 4, 5, true, n);
    EXPECT_EQ(header, "### " + STRZERO(static_cast<double>(n + 1), 5, 0) + "n");
    std::string note = "xxxxxx: ";
    PutRecordNumber(note.data(), 6, false, n);
    EXPECT_EQ(note, STR(static_cast<double>(n + 1), 6, 0) + ": ");
  }
}

// The number `relative` records further, as the assembly counts records
// one by one (after 99998 comes 0).
TEST(HeldWrites, RecordNumberAfterCountsAsTheAssemblyDoes) {
  const long cases[][2] = {{0, 0},     {5, 3},     {99998, 0}, {99998, 1},
                           {99990, 20}, {50000, 99998}, {1, 99997}, {0, 99998}};
  for (const auto& c : cases) {
    const long base = c[0];
    const long relative = c[1];
    SCOPED_TRACE(std::to_string(base) + " + " + std::to_string(relative));
    long counted = base;
    long counted_relative = 0;
    for (long i = 0; i < relative; ++i) {
      if (++counted >= kRecordNumberWrap) counted = 0;
      if (++counted_relative >= kRecordNumberWrap) counted_relative = 0;
    }
    // The holding thread's own count wraps as well.
    EXPECT_EQ(RecordNumberAfter(base, counted_relative), counted);
  }
}

class HeldWritesTest : public ConversionTest {
 protected:
  struct Written {
    std::string log;
    std::string mab;
    std::vector<std::string> screen;
  };

  std::vector<std::string> Screen() const {
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) rows.push_back(ScreenRow(row));
    return rows;
  }

  // Converts `lines` into the files `name`.LOG / `name`.mab, starting from
  // record number `base`: written at once, or held (numbered from 0) and
  // written out afterwards.
  Written Convert(const std::vector<std::string>& lines, bool ald, long base, bool held,
                  const std::string& name) {
    LOGFILE = dir_.File(name + ".LOG");
    cOutFile = dir_.File(name + ".mab");
    ResetConsole(25, 80);
    RecordBuffer rb;
    if (held) {
      HeldWrites writes;
      {
        HoldWrites hold(writes);
        testing::ConversionTest::ConvertLines(lines, ald, rb);
      }
      EXPECT_EQ(Log(), "") << "a held write went out";
      EXPECT_EQ(Mab(), "") << "a held write went out";
      writes.WriteOut(0, writes.size(), base);
    } else {
      rb.nRecord = base;
      testing::ConversionTest::ConvertLines(lines, ald, rb);
    }
    return {Log(), Mab(), Screen()};
  }
};

// Every kind of write of the assembly and both mappings, held and written
// out from a record number, gives the bytes and the screen of converting
// from that number at once: notes of unplaced fields, volume parts, sub
// records, records without title, and titled records; near the wrap of
// the numbers as well.
TEST_F(HeldWritesTest, WrittenOutAsIfWrittenAtOnce) {
  const std::string nul(1, '\0');
  const std::vector<std::string> ald = {
      "00 1" + nul + "20 Titel A" + nul + "99 nirgends",
      "20 Titel B\x02" "  Band 2\x02" "20 Band 3",
      "40 Autor ohne Titel",
      "20 Titel C *EKZ- (u) Lieferant",
      "12 Tageb\x81" "cher" + nul + "20 Titel D",
  };
  const std::vector<std::string> old = {
      "315 Titel" + nul + "999 nicht angenommen",
      "100 Autor ohne Titel",
      "315 Titel\x02" "Pr\x81" "fen",
  };
  for (const long base : {0L, 41L, 99995L}) {
    for (const bool kind_ald : {true, false}) {
      SCOPED_TRACE(std::to_string(base) + (kind_ald ? " ALD" : " OLD"));
      const std::vector<std::string>& lines = kind_ald ? ald : old;
      const std::string name = std::to_string(base) + (kind_ald ? "a" : "o");
      const Written direct = Convert(lines, kind_ald, base, false, "direct" + name);
      const Written held = Convert(lines, kind_ald, base, true, "held" + name);
      EXPECT_EQ(held.log, direct.log);
      EXPECT_EQ(held.mab, direct.mab);
      EXPECT_EQ(held.screen, direct.screen);
      EXPECT_NE(direct.log, "") << "the lines wrote no notes";
    }
  }
}

}  // namespace
}  // namespace trelvan
