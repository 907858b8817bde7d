/*
 * Lays out, draws and runs the framed choice box of the error report. BoxLines splits the text at
 * ";" and wraps each piece, LayoutMessageBox turns the lines and choices into screen positions
 * held in a BoxLayout, and DrawMessageBox, ChoiceAt and BoxKey all read that one layout.
 * MessageBox ties them together: it saves the cells under the box, redraws after every input,
 * feeds keys to BoxKey and clicks to ChoiceAt until a choice is taken, then puts the saved cells
 * back.
 */
#include "runtime/msgbox.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "runtime/console.h"
#include "runtime/keys.h"

namespace trelvan {

namespace {

constexpr char kLineSeparator = ';';
constexpr char kFrameCorner = '+';
constexpr char kFrameHorizontal = '-';
constexpr char kFrameVertical = '|';

// Widths count bytes, so each byte is taken to fill one cell.
int Width(std::string_view text) { return static_cast<int>(text.size()); }

bool IsBreakByte(char c) { return c == ' ' || c == '\t'; }

// Appends `line` to `out`, broken into pieces of at most kBoxTextWidth bytes.
void WrapLine(std::string_view line, std::vector<std::string>* out) {
  // A line of exactly kBoxTextWidth bytes, or an empty one, skips the loop and is appended whole,
  // so an empty piece between two ";" gives an empty row.
  while (Width(line) > kBoxTextWidth) {
    const std::string_view head = line.substr(0, kBoxTextWidth);
    size_t cut = std::string_view::npos;
    // Searches backwards so the break falls at the last blank; a blank at position 0 gives an
    // empty piece. Example: a 70-byte line whose last blank within the first 58 bytes is at 50
    // gives a 50-byte piece, then the 19 bytes after the blank.
    for (size_t i = head.size(); i-- > 0;) {
      if (IsBreakByte(head[i])) {
        cut = i;
        break;
      }
    }
    // With no blank the line is cut hard at 58 bytes and nothing is dropped.
    if (cut == std::string_view::npos) {
      out->emplace_back(head);
      line.remove_prefix(head.size());
    } else {
      out->emplace_back(line.substr(0, cut));
      line.remove_prefix(cut + 1);  // the blank at the break is dropped
    }
  }
  out->emplace_back(line);
}

// The width of the row of choices: " choice " each, one blank between two.
int ChoiceRowWidth(const std::vector<std::string>& choices) {
  // Example: {"Quit", "Retry"} gives 6 + 7 + 1 = 14.
  int width = 0;
  for (const std::string& choice : choices) width += Width(choice) + 2;
  if (!choices.empty()) width += static_cast<int>(choices.size()) - 1;
  return width;
}

// PutText takes a view, so the single byte is passed as a one-byte view of the local copy.
void PutCell(Screen& screen, int row, int col, char byte, CellColor color) {
  screen.PutText(row, col, std::string_view(&byte, 1), color);
}

}  // namespace

std::vector<std::string> BoxLines(std::string_view text) {
  std::vector<std::string> lines;
  // Each pass takes the text up to the next ";" (or all of it) and wraps it; a trailing ";" yields
  // a final empty line, and "" yields one empty line.
  for (;;) {
    const size_t end = text.find(kLineSeparator);
    WrapLine(text.substr(0, end), &lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

BoxLayout LayoutMessageBox(std::string_view text, std::vector<std::string> choices,
                           int screen_rows, int screen_cols) {
  BoxLayout box;
  box.lines = BoxLines(text);
  box.choices = std::move(choices);
  int inner = ChoiceRowWidth(box.choices);
  for (const std::string& line : box.lines) inner = std::max(inner, Width(line));
  // Example on 25 rows by 80 columns with one 20-byte line and {"Quit"}: inner 20, width 24,
  // height 5, top 10, left 28, choice row 13, first choice at column 37.
  box.width = inner + 4;  // frame and one blank column on either side
  // Four rows besides the text: top frame, the empty row, the choice row, bottom frame.
  box.height = static_cast<int>(box.lines.size()) + 4;
  // Integer halving puts the spare row or column below or to the right.
  box.top = std::max(0, (screen_rows - box.height) / 2);
  box.left = std::max(0, (screen_cols - box.width) / 2);
  box.choice_row = box.top + box.height - 2;
  // Centres the choice row inside the inner width; the offset is above zero only when a text line
  // is wider than the row.
  int col = box.left + 2 + (inner - ChoiceRowWidth(box.choices)) / 2;
  for (const std::string& choice : box.choices) {
    box.choice_columns.push_back(col);
    // Each " choice " takes its width plus two, and one more blank separates it from the next.
    col += Width(choice) + 3;
  }
  return box;
}

int ChoiceAt(const BoxLayout& layout, int row, int col) {
  if (row != layout.choice_row) return -1;
  for (size_t i = 0; i < layout.choices.size(); ++i) {
    const int from = layout.choice_columns[i];
    // The span is the padded range, its blanks included, so a click on the blank between two
    // choices hits neither.
    if (col >= from && col < from + Width(layout.choices[i]) + 2) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

BoxStep BoxKey(const std::vector<std::string>& choices, int current, int key) {
  const int count = static_cast<int>(choices.size());
  // With no choices the state comes back unchanged and is never taken.
  if (count == 0) return BoxStep{current, false};
  switch (key) {
    case kKeyLeft:
    case kKeyShiftTab:
      // Adding count before the modulo keeps the index non-negative: current 0 of 3 moves to 2.
      return BoxStep{(current + count - 1) % count, false};
    case kKeyRight:
    case kKeyTab:
      return BoxStep{(current + 1) % count, false};
    case kKeyEnter:
    case ' ':
      return BoxStep{current, true};
    default:
      break;
  }
  // Space is already taken by the switch, so only codes above it and below 256 reach the letter
  // match; the first choice in order whose initial matches wins.
  if (key > ' ' && key < 256) {
    const int letter = std::toupper(key);
    for (int i = 0; i < count; ++i) {
      if (!choices[static_cast<size_t>(i)].empty() &&
          std::toupper(static_cast<unsigned char>(choices[static_cast<size_t>(i)][0])) ==
              letter) {
        return BoxStep{i, true};
      }
    }
  }
  return BoxStep{current, false};
}

void DrawMessageBox(Screen& screen, const BoxLayout& layout, int current) {
  const int right = layout.left + layout.width - 1;
  const int bottom = layout.top + layout.height - 1;
  const std::string horizontal(static_cast<size_t>(layout.width - 2), kFrameHorizontal);
  const std::string blank(static_cast<size_t>(layout.width - 2), ' ');
  // Every row is rewritten, interior ones with blanks, so whatever was under the box does not show
  // through.
  for (int row = layout.top; row <= bottom; ++row) {
    const bool edge = row == layout.top || row == bottom;
    PutCell(screen, row, layout.left, edge ? kFrameCorner : kFrameVertical, CellColor::kBox);
    screen.PutText(row, layout.left + 1, edge ? horizontal : blank, CellColor::kBox);
    PutCell(screen, row, right, edge ? kFrameCorner : kFrameVertical, CellColor::kBox);
  }
  const int inner = layout.width - 4;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    // Same centring as the choice row: left frame, one blank, then half the spare width.
    const int col = layout.left + 2 + (inner - Width(line)) / 2;
    screen.PutText(layout.top + 1 + static_cast<int>(i), col, line, CellColor::kBox);
  }
  for (size_t i = 0; i < layout.choices.size(); ++i) {
    // Only the highlighted choice changes colour; a current index outside the choices highlights
    // none.
    const CellColor color =
        static_cast<int>(i) == current ? CellColor::kBoxSelected : CellColor::kBox;
    screen.PutText(layout.choice_row, layout.choice_columns[i],
                   " " + layout.choices[i] + " ", color);
  }
}

int MessageBox(std::string_view text, const std::vector<std::string>& choices) {
  Screen& screen = ConsoleScreen();
  const BoxLayout layout = LayoutMessageBox(text, choices, screen.Rows(), screen.Cols());
  // The cells under the box, to be put back when it closes.
  std::vector<std::pair<int, Cell>> saved;
  // The saved area is clipped to the screen; each cell is keyed by its row-major index so it can
  // be put back by division and remainder.
  for (int row = layout.top; row < std::min(screen.Rows(), layout.top + layout.height); ++row) {
    for (int col = layout.left; col < std::min(screen.Cols(), layout.left + layout.width);
         ++col) {
      saved.emplace_back(row * screen.Cols() + col, screen.At(row, col));
    }
  }
  // Starts on choice 0, not taken.
  BoxStep step;
  // Clicks are reported only while the box is open and are switched off before the cells are
  // restored.
  ReportClicks(true);
  for (;;) {
    // Drawn anew on every pass so the highlight follows each key.
    DrawMessageBox(screen, layout, step.current);
    const ConsoleInput input = WaitKeyOrClick();
    if (input.click) {
      const int choice = ChoiceAt(layout, input.row, input.col);
      // A click off every choice leaves the step as it was and the loop goes on.
      if (choice >= 0) step = BoxStep{choice, true};
    } else if (input.key == kKeyNone) {
      // kKeyNone means no more input can come; taking choice 0 ends the wait.
      step = BoxStep{0, true};
    } else {
      step = BoxKey(layout.choices, step.current, input.key);
    }
    if (step.taken) break;
  }
  ReportClicks(false);
  // Puts back byte and colour of each saved cell; the indexes are decoded with the current column
  // count, which must match the one used when saving.
  for (const auto& [index, cell] : saved) {
    PutCell(screen, index / screen.Cols(), index % screen.Cols(),
            static_cast<char>(cell.byte), cell.color);
  }
  return step.current;
}

}  // namespace trelvan
