// The message box of the run-time error report: a framed box in the middle
// of the screen with the message and a row of choices, white on red, the
// current choice white on blue.
//
// The text is split into lines at ";"; a line longer than 58 bytes is broken
// at the last blank or TAB within its first 58 bytes (the blank itself is
// dropped), or at 58 bytes when there is none. Rows and columns count from
// 0, as on the screen.
//
// Keys: Left and Shift+Tab select the previous choice, Right and Tab the
// next one (both wrap around); Enter or Space take the current one; the
// first letter of a choice (either case) takes that choice; a mouse click on
// a choice takes it (ChoiceAt names the choice under a cell). Every other
// key, Escape included, leaves the box open.
#ifndef TRELVAN_RUNTIME_MSGBOX_H_
#define TRELVAN_RUNTIME_MSGBOX_H_

#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen.h"

namespace trelvan {

// The widest text line in the box.
inline constexpr int kBoxTextWidth = 58;

// The lines of the box text after the split at ";" and the wrapping.
std::vector<std::string> BoxLines(std::string_view text);

// Where everything of the box stands on a screen of `screen_rows` by
// `screen_cols` cells. The box is: the top frame row, one row per text line
// (each centred between one blank column on either side), an empty row, the
// row of choices (each shown as " " + choice + " ", one blank column between
// two choices, the row centred), the bottom frame row. It is centred on the
// screen; a box larger than the screen starts at row or column 0.
struct BoxLayout {
  int top = 0;
  int left = 0;
  int height = 0;  // frame rows included
  int width = 0;   // frame columns included
  std::vector<std::string> lines;
  std::vector<std::string> choices;
  int choice_row = 0;               // screen row of the choices
  std::vector<int> choice_columns;  // screen column of each " choice "
};
BoxLayout LayoutMessageBox(std::string_view text, std::vector<std::string> choices,
                           int screen_rows, int screen_cols);

// The index of the choice under screen cell (`row`, `col`), or -1.
int ChoiceAt(const BoxLayout& layout, int row, int col);

// The state of the box after one key.
struct BoxStep {
  int current = 0;     // the highlighted choice
  bool taken = false;  // true when `current` was taken and the box closes
};
// Applies the key code `key` (console.h) to the box with `choices` whose
// current choice is `current`.
BoxStep BoxKey(const std::vector<std::string>& choices, int current, int key);

// Draws the box on `screen` with choice `current` highlighted: the frame
// ("+" corners, "-" and "|" sides) and the text white on red, the current
// choice white on blue. Cells outside the screen are left out.
void DrawMessageBox(Screen& screen, const BoxLayout& layout, int current);

// Shows `text` with `choices` (at least one) in the middle of the console
// screen and reads keys and mouse clicks (WaitKeyOrClick, with the click
// reports on while the box is shown) until a choice is taken; returns its
// index. A click on a choice takes it; a click anywhere else does nothing.
// The cells under the box are put back afterwards. When nothing can come
// any more the first choice is taken, so that a closed keyboard never keeps
// the program waiting.
int MessageBox(std::string_view text, const std::vector<std::string>& choices);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_MSGBOX_H_
