// The screen model of the console: a grid of byte cells, the cursor and the
// current colour, with the teletype rules of console writing and the
// position-bound writing of DEVOUT. Plain C++; the terminal driver only
// copies the model to the terminal.
//
// Rows and columns count from 0: the top left cell is (0, 0), the bottom row
// is Rows() - 1. Every cell holds one byte; bytes 0x80 and up and control
// bytes are stored as they are, and how they look is the driver's affair.
//
//   Screen screen(25, 80);
//   screen.NewLine();                  // QOUT(): start of the next row
//   screen.Write("ab\rc");             // the row reads "cb"
//   screen.SetPos(3, 10);
//   screen.PutAtCursor("42%  ");       // DEVOUT: no wrap, no control bytes
#ifndef TRELVAN_RUNTIME_SCREEN_H_
#define TRELVAN_RUNTIME_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trelvan {

// The colour pairs a cell can carry.
enum class CellColor : uint8_t {
  kNormal = 0,       // the terminal's own colours
  kBox = 1,          // white on red: the run-time error box
  kBoxSelected = 2,  // white on blue: the current choice in that box
};

struct Cell {
  unsigned char byte = ' ';
  CellColor color = CellColor::kNormal;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  // A blank screen of `rows` x `cols` cells (each at least 1), cursor at (0, 0).
  Screen(int rows, int cols);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // The cursor. SetPos stores any position, also one outside the grid (as
  // DEVOUT leaves it behind a text that ran past the last column); a
  // negative coordinate counts as 0. Writing from outside the grid: see
  // Write and PutAtCursor.
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetPos(int row, int col);

  // The colour that writing and clearing use from now on.
  CellColor Color() const { return color_; }
  void SetColor(CellColor color) { color_ = color; }

  // SCROLL(): every cell becomes a blank of the current colour; the cursor
  // does not move.
  void Clear();

  // Column 0 of the next row; on (or below) the bottom row the screen
  // scrolls up one row and the cursor stays on the bottom row.
  void NewLine();

  // Console writing, as a teletype: LF is NewLine(); CR LF counts as one
  // line break; a CR alone goes to column 0 of the same row; BS moves one
  // column left, from column 0 to the last column of the row above (not
  // above row 0); BEL writes nothing. Every other byte fills the cell at the
  // cursor, and the cursor moves right; from the last column it goes on to
  // column 0 of the next row at once, scrolling as NewLine() does. A cursor
  // left outside the grid is first brought back: a column past the last
  // goes to column 0 of the next row, a row below the bottom to the bottom.
  void Write(std::string_view text);

  // DEVOUT: writes `text` from the cursor without looking at its bytes and
  // moves the cursor right by its length. The part beyond the last column
  // (or all of it, on a row outside the grid) is not shown; nothing wraps.
  void PutAtCursor(std::string_view text);

  // Writes `text` at (row, col) in `color` as PutAtCursor does, cut at the
  // edges of the grid, and leaves cursor and current colour alone.
  void PutText(int row, int col, std::string_view text, CellColor color);

  // New dimensions (each at least 1). Cells inside both the old and the new
  // grid keep their contents, new ones are blank; a cursor outside the new
  // grid moves to its nearest cell.
  void Resize(int rows, int cols);

  const Cell& At(int row, int col) const {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                  static_cast<size_t>(col)];
  }

  // The bytes of row `row`, Cols() of them, trailing blanks included.
  std::string RowText(int row) const;
  // Every row as RowText gives it, top to bottom: the screen dump.
  std::vector<std::string> Dump() const;

  // Grows whenever a cell, the cursor or the dimensions change; a driver
  // redraws only when it differs from the value it last drew.
  uint64_t Version() const { return version_; }

 private:
  Cell& CellAt(int row, int col) {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                  static_cast<size_t>(col)];
  }
  void ScrollUp();
  void BringCursorIntoGrid();
  void PutByte(unsigned char byte);

  int rows_;
  int cols_;
  int row_ = 0;
  int col_ = 0;
  CellColor color_ = CellColor::kNormal;
  std::vector<Cell> cells_;
  uint64_t version_ = 0;
};

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_SCREEN_H_
