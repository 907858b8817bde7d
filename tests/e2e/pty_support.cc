/*
 * Implements a small terminal emulator and a harness that runs a program under a pseudo-terminal
 * and rebuilds its screen. TermScreen::Feed is the single entry point. Its byte state machine
 * hands printable code points to Print, control bytes to Control, and escape sequences to Escape
 * and Csi. All of them move the shared cursor row_/col_ and edit grid_ inside the scroll region
 * top_..bottom_. RunInPty forks the program with forkpty and feeds every byte read from the master
 * into one TermScreen. It snapshots the screen the first time the key prompt shows, sends the key,
 * and then collects the exit status.
 */
#include "e2e/pty_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace trelvan::testing {

namespace {

constexpr unsigned char kEsc = 0x1B;

}  // namespace

// Each cell holds one UTF-8 code point as a string, and the scroll region starts as the whole
// screen.
TermScreen::TermScreen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      grid_(rows, std::vector<std::string>(cols, " ")),
      bottom_(rows - 1) {}

void TermScreen::Feed(std::string_view bytes) {
  for (unsigned char c : bytes) {
    switch (state_) {
      case State::kText:
        // While a code point is open, each continuation byte (10xxxxxx) is appended until
        // utf8_need_ reaches 0. Example: 0xC3 sets need 1, then 0xBC completes one cell.
        if (utf8_need_ > 0) {
          if ((c & 0xC0) == 0x80) {
            utf8_ += static_cast<char>(c);
            if (--utf8_need_ == 0) Print(std::move(utf8_));
            continue;
          }
          // A broken sequence shows as one replacement cell.
          utf8_need_ = 0;
          // The byte that broke the sequence is not dropped; it is handled below as a fresh byte.
          Print("\xEF\xBF\xBD");
        }
        if (c == kEsc) {
          state_ = State::kEsc;
        } else if (c < 0x20 || c == 0x7F) {
          Control(c);
        } else if (c < 0x80) {
          Print(std::string(1, static_cast<char>(c)));
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 ||
                   (c & 0xF8) == 0xF0) {
          utf8_ = std::string(1, static_cast<char>(c));
          // The lead byte's prefix gives the number of continuation bytes: 110xxxxx one, 1110xxxx
          // two, 11110xxx three.
          utf8_need_ = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        } else {
          Print("\xEF\xBF\xBD");
        }
        break;
      case State::kEsc:
        Escape(c);
        break;
      case State::kEscIntermediate:  // ESC ( B and the like: one more byte
        state_ = State::kText;
        break;
      case State::kCsi:
        // A byte from 0x40 to 0x7E ends the sequence; digits, ';' and markers such as '?' before
        // it collect in params_ for Param.
        if (c >= 0x40 && c <= 0x7E) {
          Csi(c);
          state_ = State::kText;
        } else {
          params_ += static_cast<char>(c);
        }
        break;
      // OSC strings are swallowed until BEL or ESC \; an ESC followed by anything else returns to
      // the string.
      case State::kOsc:
        if (c == 0x07) state_ = State::kText;
        else if (c == kEsc) state_ = State::kOscEsc;
        break;
      case State::kOscEsc:
        state_ = c == '\\' ? State::kText : State::kOsc;
        break;
    }
  }
}

// Writing into the last column leaves the cursor there with wrap_pending_ set; only the next
// printed cell wraps. So a full 80-character row followed by CR LF yields no blank row.
void TermScreen::Print(std::string cell) {
  if (wrap_pending_ && autowrap_) {
    col_ = 0;
    LineFeed();
  }
  wrap_pending_ = false;
  // The row shifts right and the cell pushed past the right edge is dropped, so the row keeps
  // cols_ cells.
  if (insert_mode_) {
    auto& line = grid_[row_];
    line.insert(line.begin() + col_, cell);
    line.pop_back();
  } else {
    grid_[row_][col_] = cell;
  }
  // Kept for CSI b, which repeats the last printed cell.
  last_cell_ = std::move(cell);
  if (col_ == cols_ - 1) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

void TermScreen::Control(unsigned char c) {
  switch (c) {
    case '\r':
      col_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
    case 0x0B:
    case 0x0C:
      LineFeed();
      wrap_pending_ = false;
      break;
    case '\b':
      if (col_ > 0) --col_;
      wrap_pending_ = false;
      break;
    case '\t':
      // Moves to the next multiple of 8, but no further than the last column: 5 becomes 8, and 78
      // becomes 79.
      col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
      break;
    default:  // BEL, SI, SO and the rest show nothing
      break;
  }
}

void TermScreen::Escape(unsigned char c) {
  state_ = State::kText;
  switch (c) {
    case '[':
      params_.clear();
      state_ = State::kCsi;
      break;
    case ']':
      state_ = State::kOsc;
      break;
    case '(':
    case ')':
    case '*':
    case '+':
    case '#':
      state_ = State::kEscIntermediate;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      col_ = 0;
      LineFeed();
      break;
    case 'M':
      ReverseLineFeed();
      break;
    case '7':
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case '8':
      row_ = saved_row_;
      col_ = saved_col_;
      wrap_pending_ = false;
      break;
    case 'c':
      *this = TermScreen(rows_, cols_);
      break;
    default:  // ESC =, ESC > and others change nothing on the screen
      break;
  }
}

// Returns the i-th ';'-separated number after one leading marker; a missing or empty field gives
// fallback. Examples: "?1049" gives Param(0,0)=1049, "5;" gives Param(1,7)=7, "" gives
// Param(0,1)=1.
int TermScreen::Param(size_t i, int fallback) const {
  std::string_view p = params_;
  if (!p.empty() && (p[0] == '?' || p[0] == '>' || p[0] == '!')) p.remove_prefix(1);
  size_t index = 0;
  size_t start = 0;
  while (index < i) {
    size_t semi = p.find(';', start);
    if (semi == std::string_view::npos) return fallback;
    start = semi + 1;
    ++index;
  }
  size_t end = p.find(';', start);
  std::string_view field = p.substr(start, end == std::string_view::npos ? p.npos : end - start);
  if (field.empty()) return fallback;
  int value = std::atoi(std::string(field).c_str());
  return value;
}

void TermScreen::Csi(unsigned char final_byte) {
  const bool private_mode = !params_.empty() && params_[0] == '?';
  // Counts for moves and edits treat an absent parameter and 0 alike as 1, so "CSI A" and "CSI 0
  // A" both move one row.
  const int n = std::max(1, Param(0, 1));
  // Every sequence but SGR cancels a pending wrap, so the next print lands where the cursor was
  // moved.
  wrap_pending_ = wrap_pending_ && (final_byte == 'm');
  switch (final_byte) {
    case 'H':
    case 'f':
      // Parameters are 1-based: "CSI 3;5H" puts the cursor at row 2, column 4; ClampCursor at the
      // end pulls out-of-range values onto the screen.
      row_ = Param(0, 1) - 1;
      col_ = Param(1, 1) - 1;
      break;
    case 'A': row_ -= n; break;
    case 'B': row_ += n; break;
    case 'C': col_ += n; break;
    case 'D': col_ -= n; break;
    case 'G':
    case '`': col_ = Param(0, 1) - 1; break;
    case 'd': row_ = Param(0, 1) - 1; break;
    // For both J and K, mode 0 erases from the cursor onward, mode 1 up to and including the
    // cursor, and any other mode everything.
    case 'J': {
      int mode = Param(0, 0);
      if (mode == 0) {
        EraseCells(row_, col_, cols_ - 1);
        for (int r = row_ + 1; r < rows_; ++r) EraseCells(r, 0, cols_ - 1);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) EraseCells(r, 0, cols_ - 1);
        EraseCells(row_, 0, col_);
      } else {
        for (int r = 0; r < rows_; ++r) EraseCells(r, 0, cols_ - 1);
      }
      break;
    }
    case 'K': {
      int mode = Param(0, 0);
      if (mode == 0) EraseCells(row_, col_, cols_ - 1);
      else if (mode == 1) EraseCells(row_, 0, col_);
      else EraseCells(row_, 0, cols_ - 1);
      break;
    }
    case 'X':
      EraseCells(row_, col_, std::min(cols_ - 1, col_ + n - 1));
      break;
    // Insert and delete keep the row width by dropping or adding a blank at the right edge.
    case '@': {
      auto& line = grid_[row_];
      for (int i = 0; i < n && col_ < cols_; ++i) {
        line.insert(line.begin() + col_, " ");
        line.pop_back();
      }
      break;
    }
    case 'P': {
      auto& line = grid_[row_];
      for (int i = 0; i < n && col_ < cols_; ++i) {
        line.erase(line.begin() + col_);
        line.push_back(" ");
      }
      break;
    }
    // These act only when the cursor lies inside the scroll region, and scroll from the cursor row
    // down to the region bottom.
    case 'L':
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      break;
    case 'S': ScrollUp(top_, bottom_, n); break;
    case 'T': ScrollDown(top_, bottom_, n); break;
    // Returns before ClampCursor because Print itself handles the cursor and the pending wrap.
    case 'b':
      for (int i = 0; i < n; ++i) Print(last_cell_);
      return;
    case 'r':
      // Example on 25 rows: "CSI 2;24r" gives top_ 1 and bottom_ 23. An out-of-range or single-row
      // region resets to the whole screen. The cursor goes home in either case.
      top_ = Param(0, 1) - 1;
      bottom_ = Param(1, rows_) - 1;
      if (top_ < 0 || bottom_ >= rows_ || top_ >= bottom_) {
        top_ = 0;
        bottom_ = rows_ - 1;
      }
      row_ = 0;
      col_ = 0;
      break;
    case 'h':
    case 'l': {
      const bool on = final_byte == 'h';
      if (private_mode) {
        const int mode = Param(0, 0);
        if (mode == 7) autowrap_ = on;
        // The on != alternate_ check ignores a repeated switch in the same direction, so the saved
        // main screen is never overwritten by the alternate one. The cursor is saved in the same
        // slots that ESC 7 uses.
        if ((mode == 1049 || mode == 47 || mode == 1047) && on != alternate_) {
          if (on) {
            saved_main_ = grid_;
            saved_row_ = row_;
            saved_col_ = col_;
            for (int r = 0; r < rows_; ++r) EraseCells(r, 0, cols_ - 1);
          } else {
            grid_ = saved_main_;
            row_ = saved_row_;
            col_ = saved_col_;
          }
          alternate_ = on;
        }
      } else if (Param(0, 0) == 4) {
        insert_mode_ = on;
      }
      break;
    }
    default:  // SGR, window operations, reports: nothing on the screen
      break;
  }
  ClampCursor();
}

// Only the region bottom scrolls. Below the region, the cursor moves down to the last screen row
// and then stays.
void TermScreen::LineFeed() {
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void TermScreen::ReverseLineFeed() {
  if (row_ == top_) {
    ScrollDown(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

// Removing row top and inserting a blank at bottom leaves rows outside the region in place.
void TermScreen::ScrollUp(int top, int bottom, int n) {
  for (int i = 0; i < n; ++i) {
    grid_.erase(grid_.begin() + top);
    grid_.insert(grid_.begin() + bottom, std::vector<std::string>(cols_, " "));
  }
}

void TermScreen::ScrollDown(int top, int bottom, int n) {
  for (int i = 0; i < n; ++i) {
    grid_.erase(grid_.begin() + bottom);
    grid_.insert(grid_.begin() + top, std::vector<std::string>(cols_, " "));
  }
}

void TermScreen::EraseCells(int r, int from, int to) {
  for (int c = std::max(0, from); c <= std::min(cols_ - 1, to); ++c) grid_[r][c] = " ";
}

void TermScreen::ClampCursor() {
  row_ = std::clamp(row_, 0, rows_ - 1);
  col_ = std::clamp(col_, 0, cols_ - 1);
}

std::string TermScreen::Row(int r) const {
  std::string line;
  for (const std::string& cell : grid_[r]) line += cell;
  // For an all-blank row, npos + 1 wraps to 0 and the row becomes "".
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> TermScreen::Rows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < rows_; ++r) rows.push_back(Row(r));
  return rows;
}

bool TermScreen::Shows(std::string_view text) const {
  for (int r = 0; r < rows_; ++r) {
    if (Row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

namespace {

// Runs in the forked child. A failure writes its reason to the terminal and exits with 127, so the
// parent sees both in the result; _exit skips the atexit handlers and stdio buffers copied from
// the test process.
[[noreturn]] void ExecChild(const PtyRun& run) {
  auto fail = [](const std::string& what) {
    std::string message = "pty harness: " + what + ": " + std::strerror(errno) + "\r\n";
    ssize_t ignored = write(STDOUT_FILENO, message.data(), message.size());
    (void)ignored;
    _exit(127);
  };
  if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) fail("chdir " + run.cwd);
  setenv("TERM", run.term.c_str(), 1);
  // With these removed, the program takes its size from the window size that forkpty set.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<std::string> words;
  words.push_back(run.argv0.empty() ? run.binary : run.argv0);
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // The pointers point into words, which lives until execv replaces the process.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execv(run.binary.c_str(), argv.data());
  fail("exec " + run.binary);
  _exit(127);
}

// Retries after EINTR and after short writes; any other failure ends the write silently.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

enum class ReadOutcome { kData, kIdle, kClosed };

// Reads what is waiting on the master within `wait_ms`.
ReadOutcome ReadSome(int fd, int wait_ms, PtyResult& result, TermScreen& screen) {
  pollfd p{fd, POLLIN, 0};
  int ready = poll(&p, 1, wait_ms);
  // An interrupted poll counts as idle so the caller's loop simply polls again.
  if (ready < 0) return errno == EINTR ? ReadOutcome::kIdle : ReadOutcome::kClosed;
  if (ready == 0) return ReadOutcome::kIdle;
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return ReadOutcome::kIdle;
  if (n <= 0) return ReadOutcome::kClosed;  // EIO: the terminal's last user has gone
  result.output.append(buffer, static_cast<size_t>(n));
  screen.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  return ReadOutcome::kData;
}

void RecordStatus(int status, PtyResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

}  // namespace

PtyResult RunInPty(const PtyRun& run) {
  PtyResult result;
  TermScreen screen(run.rows, run.cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(run.rows);
  size.ws_col = static_cast<unsigned short>(run.cols);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    result.exit_status = 127;
    result.output = std::string("forkpty: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) ExecChild(run);

  // Keys typed ahead wait in the terminal's input queue until the program
  // reads them.
  WriteAll(master, run.typed_ahead);

  // The deadline counts from after the typed-ahead keys are written, in milliseconds: 60 seconds
  // gives 60000.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(run.timeout_seconds * 1000));
  bool ended = false;
  int status = 0;
  while (!ended) {
    ReadOutcome outcome = ReadSome(master, 20, result, screen);
    // Checked after every read, idle ones included. The snapshot is taken before the key is sent,
    // so it shows the screen the program showed while waiting.
    if (!result.prompt_seen && screen.Shows(kKeyPrompt)) {
      result.prompt_seen = true;
      result.screen_at_prompt = screen.Rows();
      WriteAll(master, run.key_at_prompt);
    }
    // Once the child has ended, reads with 50 ms waits continue until one brings no data, so late
    // output still reaches the screen.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Collect what is still buffered on the master.
      while (ReadSome(master, 50, result, screen) == ReadOutcome::kData) {
      }
      RecordStatus(status, result);
      ended = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      RecordStatus(status, result);
      ended = true;
    } else if (outcome == ReadOutcome::kClosed) {
      usleep(10000);  // the output is closed; wait for the exit itself
    }
  }
  close(master);
  result.final_screen = screen.Rows();
  return result;
}

PtyRun TrelvanRun(const std::string& cwd, std::vector<std::string> args) {
  PtyRun run;
  run.binary = TRELVAN_BINARY;
  run.argv0 = "./trelvan";
  run.args = std::move(args);
  run.cwd = cwd;
  // A terminal as users have it: UTF-8.
  run.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  return run;
}

// realpath allocates the result, which is freed after copying; if it fails, dir is returned
// unchanged.
std::string RealPath(const std::string& dir) {
  char* resolved = realpath(dir.c_str(), nullptr);
  if (resolved == nullptr) return dir;
  std::string path = resolved;
  free(resolved);
  return path;
}

}  // namespace trelvan::testing
