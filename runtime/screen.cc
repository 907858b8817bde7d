/*
 * Keeps the console's screen model as a row-major vector of cells with a cursor, a current colour
 * and a version counter. Write acts on the teletype control bytes itself and hands every other
 * byte to PutByte. PutByte first calls BringCursorIntoGrid, which pulls back a cursor that SetPos
 * or PutAtCursor left outside the grid, then wraps through NewLine, which scrolls with ScrollUp on
 * the bottom row. PutText and PutAtCursor clip at the edges and never wrap. ScrollUp and
 * BringCursorIntoGrid leave the version bump to their callers.
 */
#include "runtime/screen.h"

#include <algorithm>

namespace trelvan {

namespace {

constexpr unsigned char kBel = 0x07;
constexpr unsigned char kBs = 0x08;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCr = 0x0D;

}  // namespace

// The initializers run in declaration order, and rows_ and cols_ come before cells_, so the grid
// is sized from the clamped values.
Screen::Screen(int rows, int cols)
    : rows_(std::max(rows, 1)),
      cols_(std::max(cols, 1)),
      cells_(static_cast<size_t>(rows_) * static_cast<size_t>(cols_)) {}

void Screen::SetPos(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
  ++version_;
}

void Screen::Clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', color_});
  ++version_;
}

// With one row the move range is empty, and only that row is blanked.
void Screen::ScrollUp() {
  const auto row_cells = static_cast<std::ptrdiff_t>(cols_);
  std::move(cells_.begin() + row_cells, cells_.end(), cells_.begin());
  std::fill(cells_.end() - row_cells, cells_.end(), Cell{' ', color_});
}

void Screen::NewLine() {
  col_ = 0;
  // The test is >= so that a row below the bottom, left there by SetPos, scrolls instead of moving
  // further down.
  if (row_ >= rows_ - 1) {
    ScrollUp();
    row_ = rows_ - 1;
  } else {
    ++row_;
  }
  ++version_;
}

// On 80 columns, column 85 on row 3 becomes column 0 of row 4. If the row was already past the
// bottom, the screen scrolls once and the cursor lands on the bottom row.
void Screen::BringCursorIntoGrid() {
  if (col_ >= cols_) {
    col_ = 0;
    ++row_;
    if (row_ > rows_ - 1) {
      ScrollUp();
      row_ = rows_ - 1;
    }
  }
  // A row below the bottom (left there by SetPos) counts as the bottom row.
  row_ = std::min(row_, rows_ - 1);
}

void Screen::PutByte(unsigned char byte) {
  BringCursorIntoGrid();
  CellAt(row_, col_) = Cell{byte, color_};
  // The wrap happens right after the last column is filled. On 80 columns, column 79 becomes 80,
  // which equals cols_, so NewLine runs.
  if (++col_ == cols_) NewLine();
}

void Screen::Write(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case kLf:
        NewLine();
        break;
      case kCr:
        // The LF is skipped here, so CR LF makes one line break, not two.
        if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == kLf) {
          ++i;  // CR LF: one line break
          NewLine();
        } else {
          // Only the row is clamped; a column past the last simply becomes 0.
          row_ = std::min(row_, rows_ - 1);
          col_ = 0;
        }
        break;
      case kBs:
        row_ = std::min(row_, rows_ - 1);
        if (col_ > 0) {
          // The min catches a column past the edge. On 80 columns, column 85 goes to 79.
          col_ = std::min(col_, cols_) - 1;
        } else if (row_ > 0) {
          --row_;
          col_ = cols_ - 1;
        }
        break;
      case kBel:
        break;
      default:
        PutByte(byte);
        break;
    }
  }
  // Bumped once per call, even for empty text or text that is only BEL.
  ++version_;
}

void Screen::PutText(int row, int col, std::string_view text, CellColor color) {
  if (row < 0 || row >= rows_) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // The sum is done in long long so that col plus a long text cannot overflow int. Cells left of
    // column 0 are skipped, so text that starts left of the grid shows only its tail.
    const long long c = static_cast<long long>(col) + static_cast<long long>(i);
    if (c >= cols_) break;
    if (c < 0) continue;
    CellAt(row, static_cast<int>(c)) = Cell{static_cast<unsigned char>(text[i]), color};
  }
  ++version_;
}

void Screen::PutAtCursor(std::string_view text) {
  PutText(row_, col_, text, color_);
  // The cursor moves by the whole length, also past the last column.
  const long long end = static_cast<long long>(col_) + static_cast<long long>(text.size());
  // The cap keeps col_ within int for very long texts.
  col_ = static_cast<int>(std::min<long long>(end, 1LL << 30));
  ++version_;
}

void Screen::Resize(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  std::vector<Cell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  // Only cells inside both grids are copied. At still indexes with the old cols_, so cells_ and
  // cols_ must be replaced only after the copy.
  for (int r = 0; r < std::min(rows, rows_); ++r) {
    for (int c = 0; c < std::min(cols, cols_); ++c) {
      cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
          At(r, c);
    }
  }
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
  row_ = std::min(row_, rows_ - 1);
  col_ = std::min(col_, cols_ - 1);
  ++version_;
}

std::string Screen::RowText(int row) const {
  std::string text(static_cast<size_t>(cols_), ' ');
  for (int c = 0; c < cols_; ++c) text[static_cast<size_t>(c)] = static_cast<char>(At(row, c).byte);
  return text;
}

std::vector<std::string> Screen::Dump() const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(rows_));
  for (int r = 0; r < rows_; ++r) rows.push_back(RowText(r));
  return rows;
}

}  // namespace trelvan
