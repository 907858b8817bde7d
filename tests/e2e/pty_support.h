// Runs a program in a pseudo-terminal the way a user at a terminal would,
// for the end-to-end tests: a fixed terminal size and type, a working
// directory, keys typed ahead or sent when the program waits for one, and a
// small terminal emulator that rebuilds the screen from the output bytes.
//
//   PtyRun run;
//   run.binary = TRELVAN_BINARY;
//   run.cwd = dir.path();
//   PtyResult r = RunInPty(run);
//   EXPECT_EQ(r.exit_status, 0);
//   EXPECT_EQ(r.screen_at_prompt[11], "Finished!");
#ifndef TRELVAN_TESTS_E2E_PTY_SUPPORT_H_
#define TRELVAN_TESTS_E2E_PTY_SUPPORT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trelvan::testing {

// The prompt of the closing wait for a key.
inline constexpr std::string_view kKeyPrompt = "Press any key to continue...";

// A small emulator of the xterm control sequences that a curses program
// sends: cursor moves, erasing, scrolling regions, line and character
// insertion and deletion, repeats, the alternate screen, automatic wrap with
// the pending-wrap column. Colours and attributes are ignored. Text is
// decoded as UTF-8; each code point fills one cell.
class TermScreen {
 public:
  TermScreen(int rows, int cols);

  void Feed(std::string_view bytes);

  // Row `r` as UTF-8 text without its trailing blanks.
  std::string Row(int r) const;
  // All rows, each as Row() gives it.
  std::vector<std::string> Rows() const;
  // True when some row contains `text`.
  bool Shows(std::string_view text) const;
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }

 private:
  using Grid = std::vector<std::vector<std::string>>;

  void Print(std::string cell);
  void Control(unsigned char c);
  void Escape(unsigned char c);
  void Csi(unsigned char final_byte);
  void LineFeed();
  void ReverseLineFeed();
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void EraseCells(int r, int from, int to);
  void ClampCursor();
  int Param(size_t i, int fallback) const;

  int rows_;
  int cols_;
  Grid grid_;
  Grid saved_main_;  // the main screen while the alternate one is shown
  bool alternate_ = false;
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;
  bool autowrap_ = true;
  bool insert_mode_ = false;
  int top_ = 0;
  int bottom_;
  int saved_row_ = 0;
  int saved_col_ = 0;
  std::string last_cell_ = " ";

  enum class State { kText, kEsc, kEscIntermediate, kCsi, kOsc, kOscEsc };
  State state_ = State::kText;
  std::string params_;     // the parameter bytes of a CSI sequence
  std::string utf8_;       // a code point still incomplete
  size_t utf8_need_ = 0;
};

// How to run the program.
struct PtyRun {
  std::string binary;                  // the program to execute
  std::string argv0;                   // argv[0]; the binary when empty
  std::vector<std::string> args;       // argv[1] and after
  std::string cwd;                     // working directory of the program
  std::string term = "xterm";          // TERM of the program
  int rows = 25;
  int cols = 80;
  std::string typed_ahead;             // written before the program starts
  std::string key_at_prompt = "x";     // sent once the key prompt shows
  double timeout_seconds = 60;         // then the program is killed
  // Extra environment entries (NAME, value), set after TERM.
  std::vector<std::pair<std::string, std::string>> env;
};

struct PtyResult {
  bool exited = false;       // ended by exit(); see exit_status
  int exit_status = -1;
  int signal = 0;            // the signal that ended it, 0 for none
  bool timed_out = false;    // killed because it did not end in time
  std::string output;        // every byte the program wrote to the terminal
  bool prompt_seen = false;  // kKeyPrompt appeared on the screen
  // The screen when the key prompt first appeared (empty when it never did).
  std::vector<std::string> screen_at_prompt;
  std::vector<std::string> final_screen;  // the screen after the end
};

// Starts `run.binary` under forkpty with the given size, TERM and working
// directory, reads everything it writes (so it never blocks on output),
// sends `key_at_prompt` when the key prompt appears and waits for its end.
// A failure of the harness itself (forkpty, chdir, exec) shows as an exit
// status of 127 with the reason in `output`.
PtyResult RunInPty(const PtyRun& run);

// A run of the built trelvan in `cwd` with `args`, started as "./trelvan",
// so that without an argument it converts the inputs in `cwd`.
PtyRun TrelvanRun(const std::string& cwd, std::vector<std::string> args = {});

// The path of `dir` with every link resolved, as the program's current
// directory reads it.
std::string RealPath(const std::string& dir);

}  // namespace trelvan::testing

#endif  // TRELVAN_TESTS_E2E_PTY_SUPPORT_H_
