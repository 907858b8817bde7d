#include "runtime/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvan {
namespace {

// The rows of `screen` without their trailing blanks.
std::vector<std::string> Rows(const Screen& screen) {
  std::vector<std::string> rows;
  for (std::string row : screen.Dump()) {
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

struct Cursor {
  int row;
  int col;
};

// Console writing on a 4 x 5 screen: the teletype rules.
TEST(Screen, WriteFollowsTheTeletypeRules) {
  struct Case {
    const char* name;
    Cursor start;
    std::string text;
    std::vector<std::string> rows;
    Cursor end;
  };
  const Case cases[] = {
      // Plain bytes and the line breaks.
      {"plain", {0, 0}, "ab", {"ab", "", "", ""}, {0, 2}},
      {"LF goes to column 0 of the next row", {0, 1}, "a\nb", {" a", "b", "", ""}, {1, 1}},
      {"CR LF is one break", {0, 0}, "a\r\nb", {"a", "b", "", ""}, {1, 1}},
      {"CR alone returns to column 0", {0, 0}, "ab\rc", {"cb", "", "", ""}, {0, 1}},
      {"CR LF LF is two breaks", {0, 0}, "a\r\n\nb", {"a", "", "b", ""}, {2, 1}},
      {"LF CR is a break and a return", {0, 0}, "a\n\rb", {"a", "b", "", ""}, {1, 1}},
      // BS and BEL move or write nothing; BS erases nothing.
      {"BS moves left", {0, 0}, "ab\bc", {"ac", "", "", ""}, {0, 2}},
      {"BS at column 0 goes to the last column above", {1, 0}, "\bx", {"    x", "", "", ""},
       {1, 0}},
      {"BS at the top left stays", {0, 0}, "\bx", {"x", "", "", ""}, {0, 1}},
      {"BS erases nothing", {0, 0}, "ab\b", {"ab", "", "", ""}, {0, 1}},
      {"BEL writes nothing", {0, 0}, "a\ab", {"ab", "", "", ""}, {0, 2}},
      // Wrapping past the last column.
      {"wrap to the next row", {0, 3}, "abc", {"   ab", "c", "", ""}, {1, 1}},
      {"filling the last column moves on at once", {0, 0}, "abcde", {"abcde", "", "", ""},
       {1, 0}},
      {"LF after a full row leaves the row below empty", {0, 0}, "abcde\nf",
       {"abcde", "", "f", ""}, {2, 1}},
      // Scrolling at the bottom row.
      {"LF on the bottom row scrolls", {3, 0}, "x\ny", {"1", "2", "x", "y"}, {3, 1}},
      {"wrap on the bottom row scrolls", {3, 3}, "xyz", {"1", "2", "   xy", "z"}, {3, 1}},
      {"several scrolls", {3, 0}, "a\nb\nc", {"2", "a", "b", "c"}, {3, 1}},
      // Every other byte fills a cell, ESC and NUL included.
      {"ESC and NUL are shown", {0, 0}, std::string("\x1b[\0", 3),
       {std::string("\x1b[\0", 3), "", "", ""}, {0, 3}},
      {"high bytes are shown", {0, 0}, "ge\xF6", {"ge\xF6", "", "", ""}, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(4, 5);
    // Rows 1 and 2 hold "1" and "2" for the scrolling cases; the others start
    // from a blank screen.
    if (c.start.row == 3) {
      screen.PutText(1, 0, "1", CellColor::kNormal);
      screen.PutText(2, 0, "2", CellColor::kNormal);
    }
    screen.SetPos(c.start.row, c.start.col);
    screen.Write(c.text);
    EXPECT_EQ(Rows(screen), c.rows);
    EXPECT_EQ(screen.Row(), c.end.row);
    EXPECT_EQ(screen.Col(), c.end.col);
  }
}

TEST(Screen, NewLineOnTheBottomRowScrollsAndKeepsTheRow) {
  Screen screen(3, 10);
  screen.Write("one\ntwo\nthree");
  screen.NewLine();
  screen.Write("x");
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"two", "three", "x"}));
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_EQ(screen.Col(), 1);
}

// An empty message: the cursor goes to the next row and nothing is erased,
// also when the row it comes to holds text.
TEST(Screen, EmptyMessageMovesTheCursorAndErasesNothing) {
  Screen screen(3, 10);
  screen.Write("top\nmiddle\nbottom");
  screen.SetPos(0, 2);
  screen.NewLine();
  screen.Write("");
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"top", "middle", "bottom"}));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Col(), 0);
}

TEST(Screen, PutAtCursorNeitherWrapsNorInterpretsControlBytes) {
  struct Case {
    const char* name;
    Cursor start;
    std::string text;
    std::string row;  // the cursor's row afterwards, trailing blanks removed
    int end_col;
  };
  const Case cases[] = {
      {"inside the row", {1, 1}, "42%  ", " 42%", 6},
      {"cut at the last column", {1, 4}, "100%  ", "    100%", 10},
      {"control bytes are cells", {1, 0}, "a\r\nb\b", "a\r\nb\b", 5},
      {"from past the last column nothing shows", {1, 9}, "xyz", "", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(3, 8);
    screen.SetPos(c.start.row, c.start.col);
    screen.PutAtCursor(c.text);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"", c.row, ""}));
    EXPECT_EQ(screen.Row(), c.start.row);
    EXPECT_EQ(screen.Col(), c.end_col);
  }
}

// A cursor that DEVOUT left past the last column: the next console write
// starts on the following row, and a new line goes on from there.
TEST(Screen, WriteFromPastTheLastColumnStartsOnTheNextRow) {
  Screen screen(3, 4);
  screen.PutAtCursor("abcdef");
  EXPECT_EQ(screen.Col(), 6);
  screen.Write("x");
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"abcd", "x", ""}));
  screen.SetPos(7, 9);  // below the bottom: the write scrolls once
  screen.Write("y");
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"x", "", "y"}));
}

TEST(Screen, ClearBlanksEveryCellAndKeepsTheCursor) {
  Screen screen(2, 4);
  screen.Write("abcdefg");
  screen.Clear();
  EXPECT_EQ(screen.Dump(), (std::vector<std::string>{"    ", "    "}));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Col(), 3);
}

TEST(Screen, WritingUsesTheCurrentColourAndPutTextItsOwn) {
  Screen screen(2, 6);
  screen.SetColor(CellColor::kBox);
  screen.Write("ab");
  screen.PutText(1, 4, "xyz", CellColor::kBoxSelected);
  EXPECT_EQ(screen.At(0, 0), (Cell{'a', CellColor::kBox}));
  EXPECT_EQ(screen.At(0, 2), (Cell{' ', CellColor::kNormal}));
  EXPECT_EQ(screen.At(1, 5), (Cell{'y', CellColor::kBoxSelected}));
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ab", "    xy"}));
  EXPECT_EQ(screen.Col(), 2);  // PutText leaves the cursor alone
  // Scrolling brings in blank rows of the current colour.
  screen.SetPos(1, 0);
  screen.NewLine();
  EXPECT_EQ(screen.At(1, 0), (Cell{' ', CellColor::kBox}));
}

TEST(Screen, ResizeKeepsWhatFitsAndTheCursorInside) {
  Screen screen(3, 6);
  screen.Write("abcdefghi");
  screen.SetPos(2, 5);
  screen.Resize(2, 3);
  EXPECT_EQ(screen.Dump(), (std::vector<std::string>{"abc", "ghi"}));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Col(), 2);
  screen.Resize(3, 4);
  EXPECT_EQ(screen.Dump(), (std::vector<std::string>{"abc ", "ghi ", "    "}));
}

TEST(Screen, VersionGrowsOnEveryChange) {
  Screen screen(2, 4);
  uint64_t seen = screen.Version();
  const auto changed = [&] {
    const bool grew = screen.Version() > seen;
    seen = screen.Version();
    return grew;
  };
  screen.Write("a");
  EXPECT_TRUE(changed());
  screen.PutAtCursor("b");
  EXPECT_TRUE(changed());
  screen.SetPos(1, 1);
  EXPECT_TRUE(changed());
  screen.NewLine();
  EXPECT_TRUE(changed());
  screen.Clear();
  EXPECT_TRUE(changed());
  EXPECT_EQ(screen.Version(), seen);
}

}  // namespace
}  // namespace trelvan
