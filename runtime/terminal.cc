#include "runtime/terminal.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/append_files.h"
#include "runtime/console.h"
#include "runtime/cp1252.h"
#include "runtime/exit_status.h"
#include "runtime/keys.h"

namespace trelvan {

namespace {

using Clock = std::chrono::steady_clock;

// The refresh and poll intervals are told by the coarse monotonic clock
// (a resolution of a few milliseconds): the line loop asks for the time
// several times per line, and the precise clock costs many times more.
struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<CoarseClock, duration>;
  static time_point now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
  }
};

// At most 20 updates a second.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);
// How long the rest of a key sequence may take after its ESC: a lone ESC is
// Escape once this much time has passed without another byte.
constexpr int kKeyGraceMs = 10;
// A poll that finds no key decoded asks the terminal again only after this
// long: a line loop that polls once per line would otherwise spend a system
// call on every line. Keys already read are still taken one per poll.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

constexpr char32_t kControlPictures = 0x2400;  // U+2400 SYMBOL FOR NULL
constexpr char32_t kDeletePicture = 0x2421;    // U+2421 SYMBOL FOR DELETE
constexpr char32_t kReplacement = 0xFFFD;      // for the undefined bytes

// Mouse reports on and off: button presses and releases, in the extended
// form that carries any row and column (keys.h decodes it).
constexpr char kClicksOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kClicksOff[] = "\x1b[?1006l\x1b[?1000l";

enum ColorPair : short { kPairBox = 1, kPairBoxSelected = 2 };

// State the signal handlers read: what puts the terminal back, prepared
// while the terminal was set up, so that the handler only calls write and
// tcsetattr.
volatile sig_atomic_t terminal_active = 0;
volatile sig_atomic_t window_resized = 0;
volatile sig_atomic_t clicks_reported = 0;
struct termios saved_termios;
char reset_sequence[256];
size_t reset_length = 0;

char32_t GlyphOf(unsigned char byte) {
  if (byte < 0x20) return kControlPictures + byte;
  if (byte == 0x7F) return kDeletePicture;
  const char32_t ch = Cp1252ToUnicode(byte);
  return ch == 0 ? kReplacement : ch;
}

void AppendUtf8(std::string* out, char32_t ch) {
  if (ch < 0x80) {
    out->push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const size_t length = std::strlen(value);
  if (reset_length + length > sizeof reset_sequence) return;
  std::memcpy(reset_sequence + reset_length, value, length);
  reset_length += length;
}

// SIGINT, SIGTERM, SIGHUP: restore the terminal, write the bytes still
// buffered for the log and output files, then end by the signal with its
// default action (the handler was installed to run once).
void OnTerminatingSignal(int signo) {
  if (terminal_active) {
    terminal_active = 0;
    if (clicks_reported) {
      clicks_reported = 0;
      ssize_t ignored = write(STDOUT_FILENO, kClicksOff, sizeof kClicksOff - 1);
      (void)ignored;
    }
    ssize_t ignored = write(STDOUT_FILENO, reset_sequence, reset_length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
  }
  FlushAppendFilesInSignal();
  raise(signo);
}

void OnWindowChange(int) { window_resized = 1; }

void InstallSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTerminatingSignal;
  action.sa_flags = SA_RESETHAND;
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
  action.sa_handler = OnWindowChange;
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key wakes up to redraw
  sigaction(SIGWINCH, &action, nullptr);
}

// A UTF-8 locale for the character type, so that ncurses sends the
// characters of the bytes 0x80 and up; false when the system has none.
bool UseUtf8Locale() {
  for (const char* name : {"C.UTF-8", "C.utf8", ""}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr &&
        std::string_view(nl_langinfo(CODESET)) == "UTF-8") {
      return true;
    }
  }
  std::setlocale(LC_CTYPE, "C");
  return false;
}

// True when the terminal type of TERM is in the terminal database and can
// address the cursor. Looked up without writing anything to the terminal.
bool TerminalTypeUsable() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* address = tigetstr("cup");
  const bool usable = address != nullptr && address != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return usable;
}

[[noreturn]] void FailSetUp() {
  std::fputs(kNoTerminalMessage, stderr);
  std::fflush(stderr);
  std::exit(kExitNoTerminal);
}

class Terminal : public ConsoleDevice {
 public:
  // Sets the terminal up; false when it cannot be.
  bool Start();
  void Show(const Screen& screen, bool force) override;
  int ReadKey(int timeout_ms) override;
  void Restore() override;
  void ReportClicks(bool on) override;
  ConsoleInput ReadKeyOrClick() override;

 private:
  void FollowWindowSize();
  void Draw(const Screen& screen);
  // Waits up to `timeout_ms` (negative: no limit) for input and appends
  // what is there to pending_; false when nothing came.
  bool ReadAvailable(int timeout_ms);
  // The next key, or with `clicks` the next key or click, as ReadKey waits.
  ConsoleInput ReadInput(int timeout_ms, bool clicks);

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool utf8_ = false;
  bool colors_ = false;
  bool input_closed_ = false;
  uint64_t drawn_version_ = 0;
  bool drawn_once_ = false;
  CoarseClock::time_point last_draw_{};
  bool polled_once_ = false;
  CoarseClock::time_point last_poll_{};
  std::string pending_;  // key bytes read and not yet decoded
};

bool Terminal::Start() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDIN_FILENO, &saved_termios) != 0) return false;
  if (!TerminalTypeUsable()) return false;
  utf8_ = UseUtf8Locale();
  // Installed first: ncurses then leaves these signals to us.
  InstallSignalHandlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) return false;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // key sequences are decoded by DecodeKey
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, TRUE);
  curs_set(1);
  if (has_colors()) {
    start_color();
    use_default_colors();
    init_pair(kPairBox, COLOR_WHITE, COLOR_RED);
    init_pair(kPairBoxSelected, COLOR_WHITE, COLOR_BLUE);
    colors_ = true;
  }
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");
  active_ = true;
  terminal_active = 1;
  return true;
}

void Terminal::FollowWindowSize() {
  if (!window_resized) return;
  window_resized = 0;
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return;
  }
  resize_term(size.ws_row, size.ws_col);
  ConsoleScreen().Resize(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
}

void Terminal::Show(const Screen& screen, bool force) {
  if (!active_) return;
  FollowWindowSize();
  if (drawn_once_ && screen.Version() == drawn_version_) return;
  const CoarseClock::time_point now = CoarseClock::now();
  if (!force && drawn_once_ && now - last_draw_ < kRefreshInterval) return;
  Draw(screen);
  drawn_version_ = screen.Version();
  drawn_once_ = true;
  last_draw_ = now;
}

void Terminal::Draw(const Screen& screen) {
  const int rows = std::min(screen.Rows(), LINES);
  const int cols = std::min(screen.Cols(), COLS);
  std::vector<cchar_t> line(static_cast<size_t>(cols) + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = screen.At(r, c);
      wchar_t text[2] = {L'?', L'\0'};
      const char32_t glyph = GlyphOf(cell.byte);
      if (utf8_) {
        text[0] = static_cast<wchar_t>(glyph);
      } else if (cell.byte >= 0x20 && cell.byte < 0x7F) {
        text[0] = static_cast<wchar_t>(cell.byte);
      }
      attr_t attr = A_NORMAL;
      short pair = 0;
      if (cell.color != CellColor::kNormal) {
        if (colors_) {
          pair = cell.color == CellColor::kBox ? kPairBox : kPairBoxSelected;
        } else {
          attr = cell.color == CellColor::kBox ? A_REVERSE : A_REVERSE | A_BOLD;
        }
      }
      setcchar(&line[static_cast<size_t>(c)], text, attr, pair, nullptr);
    }
    mvadd_wchnstr(r, 0, line.data(), cols);
  }
  const int row = std::min(screen.Row(), rows - 1);
  const int col = std::min(screen.Col(), cols - 1);
  move(row, col);
  refresh();
}

bool Terminal::ReadAvailable(int timeout_ms) {
  if (input_closed_) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait_ms = timeout_ms;
    if (timeout_ms > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - Clock::now());
      wait_ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    // A change of the window size that comes after the flag is looked at
    // and before the wait begins must still end the wait: the signal is
    // held back while the flag is looked at, and let through only by the
    // wait itself.
    sigset_t winch;
    sigset_t kept;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, &kept);
    if (window_resized) {
      pthread_sigmask(SIG_SETMASK, &kept, nullptr);
      Show(ConsoleScreen(), true);
      continue;
    }
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    struct timespec wait_for = {wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    const int ready = ppoll(&input, 1, wait_ms < 0 ? nullptr : &wait_for, &kept);
    const int wait_errno = errno;
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    if (ready < 0 && wait_errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // The terminal is gone: no key can come any more.
      input_closed_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
  }
}

int Terminal::ReadKey(int timeout_ms) { return ReadInput(timeout_ms, false).key; }

ConsoleInput Terminal::ReadKeyOrClick() { return ReadInput(-1, clicks_reported != 0); }

void Terminal::ReportClicks(bool on) {
  if (!active_ || on == (clicks_reported != 0)) return;
  clicks_reported = on ? 1 : 0;
  putp(on ? kClicksOn : kClicksOff);
  std::fflush(stdout);
}

ConsoleInput Terminal::ReadInput(int timeout_ms, bool clicks) {
  if (!active_) return ConsoleInput{};
  const Clock::time_point deadline =
      timeout_ms > 0 ? Clock::now() + std::chrono::milliseconds(timeout_ms) : Clock::time_point{};
  for (;;) {
    if (!pending_.empty()) {
      DecodedKey key = DecodeKey(pending_, false);
      if (key.length == 0) {
        // Part of a sequence: the rest comes at once or never.
        if (ReadAvailable(kKeyGraceMs)) continue;
        key = DecodeKey(pending_, true);
      }
      pending_.erase(0, key.length);
      if (key.code != kKeyNone) return ConsoleInput{key.code};
      if (clicks && key.click) return ConsoleInput{kKeyNone, true, key.row, key.col};
      continue;
    }
    int wait_ms = timeout_ms;
    if (timeout_ms > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - Clock::now());
      if (left.count() <= 0) return ConsoleInput{};
      wait_ms = static_cast<int>(left.count());
    } else if (timeout_ms == 0) {
      const CoarseClock::time_point now = CoarseClock::now();
      if (polled_once_ && now - last_poll_ < kPollInterval) return ConsoleInput{};
      polled_once_ = true;
      last_poll_ = now;
    }
    if (!ReadAvailable(wait_ms)) return ConsoleInput{};
  }
}

void Terminal::Restore() {
  if (!active_) return;
  if (clicks_reported) {
    clicks_reported = 0;
    putp(kClicksOff);  // endwin sends it with the rest
  }
  active_ = false;
  terminal_active = 0;
  endwin();
  std::fflush(stdout);
}

Terminal* the_terminal = nullptr;

}  // namespace

std::string CellGlyph(unsigned char byte) {
  std::string text;
  AppendUtf8(&text, GlyphOf(byte));
  return text;
}

void StartTerminal() {
  if (the_terminal != nullptr) return;
  auto* terminal = new Terminal;  // lives until the end: restored at exit
  if (!terminal->Start()) FailSetUp();
  the_terminal = terminal;
  ConsoleScreen().Resize(LINES, COLS);
  ConsoleScreen().Clear();
  AttachConsoleDevice(terminal);
  std::atexit(RestoreTerminal);
}

void RestoreTerminal() {
  if (the_terminal != nullptr) the_terminal->Restore();
}

}  // namespace trelvan
