// The thread that converts pieces ahead, on its own: which lines land in
// which piece, and where the input ends for it.
#include "app/ahead.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace trelvan {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

// Every odd piece holds exactly the lines that start in its range and
// before the length the run gave, and ends where the next of them starts;
// a file longer than that length (grown after the run opened it) is
// converted only up to it. Worked out from the line starts, not by the
// line file.
TEST(AheadConverter, PiecesHoldTheLinesThatStartInThemUpToTheRunsLength) {
  ScopedTempDir dir;
  std::string text;
  std::vector<long long> starts;
  for (int i = 0; i < 40; ++i) {
    starts.push_back(static_cast<long long>(text.size()));
    text += "20 Titel " + std::string(static_cast<size_t>(i % 7), 'x') + "\r\n";
  }
  const std::string path = dir.File("cat_1.ald");
  WriteFile(path, text);
  const long long piece_bytes = 23;
  for (const long long length : {static_cast<long long>(text.size()), starts[25], starts[25] + 4}) {
    SCOPED_TRACE(length);
    AheadConverter ahead(path, true, 5120, length, piece_bytes);
    long long k = 1;
    for (;; k += 2) {
      std::unique_ptr<AheadPiece> piece = ahead.Take(k);
      if (piece == nullptr) break;
      SCOPED_TRACE(k);
      EXPECT_FALSE(piece->failed);
      std::vector<long long> mine;
      long long next = length;
      for (const long long s : starts) {
        if (s >= length) break;
        if (s / piece_bytes == k) mine.push_back(s);
        if (s >= (k + 1) * piece_bytes && next == length) next = s;
      }
      EXPECT_EQ(piece->lines, static_cast<long long>(mine.size()));
      if (!mine.empty()) {
        EXPECT_EQ(piece->start, mine.front());
        EXPECT_EQ(piece->end, next);
        // One held record per line but the last, which stays in the tail.
        EXPECT_EQ(piece->tail.nRecord, static_cast<long>(mine.size()) - 1);
        const size_t last = static_cast<size_t>(
            std::find(starts.begin(), starts.end(), mine.back()) - starts.begin());
        const std::string xs(last % 7, 'x');
        EXPECT_EQ(piece->tail.aFields,
                  std::vector<std::string>{"331 Titel" + (xs.empty() ? "" : " " + xs)});
      }
      ahead.GiveBack(std::move(piece));
    }
    // The thread ends with the piece that reaches the length.
    EXPECT_GE(k * piece_bytes, length - piece_bytes);
  }
}

}  // namespace
}  // namespace trelvan
