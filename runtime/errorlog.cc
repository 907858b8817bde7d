/*
 * Builds the text of the error log and writes it to disk. CollectErrorLog combines the report's
 * fields and the screen rows with facts read from the process: date, time, executable path, uname,
 * free memory, settings and call stack. FormatErrorLog turns these contents into CR LF lines with
 * dot-padded labels and ruled section headings, and WriteErrorLog replaces the file with those
 * bytes. ReportFields and SettingFields supply the label-value pairs for two of the sections.
 */
#include "runtime/errorlog.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/date.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Sets the width of both the title line and every heading rule.
constexpr int kTitleWidth = 79;
constexpr size_t kLabelWidth = 19;

void Line(std::string* out, std::string_view text) {
  out->append(text);
  out->append(kCrLf);
}

void Field(std::string* out, const std::string& label, const std::string& value) {
  std::string padded = label;
  // Shorter labels get dots up to 19 bytes, so "Date" becomes "Date" followed by 15 dots. Labels
  // of 19 bytes or more are kept whole, which moves their colon to the right.
  if (padded.size() < kLabelWidth) padded.append(kLabelWidth - padded.size(), '.');
  Line(out, padded + ": " + value);
}

void Heading(std::string* out, std::string_view title) {
  const std::string rule(kTitleWidth, '-');
  Line(out, "");
  Line(out, rule);
  Line(out, title);
  Line(out, rule);
}

void Fields(std::string* out, const LogFields& fields) {
  for (const auto& [label, value] : fields) Field(out, label, value);
}

std::string ProgramName() {
  char path[4096];
  // readlink does not append a NUL, so the returned length sets the string's size.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // An empty value marks a failure here, and likewise in SystemName and AvailableMemory; the log
  // still gets the labelled line.
  if (n <= 0) return std::string();
  return std::string(path, static_cast<size_t>(n));
}

std::string SystemName() {
  struct utsname name;
  if (uname(&name) != 0) return std::string();
  return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

std::string AvailableMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return std::string();
  // Free pages times page size gives bytes, computed in unsigned long long and divided by 1024:
  // 250000 pages of 4096 bytes give 1000000 KB.
  return std::to_string(static_cast<unsigned long long>(pages) *
                        static_cast<unsigned long long>(page_size) / 1024) +
         " KB";
}

std::string TimeNow() {
  const time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // "hh:mm:ss" takes eight characters plus the NUL, which fits in 16 bytes.
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

std::string FormatErrorLog(const ErrorLogContents& contents) {
  std::string out;
  Line(&out, PADC(" Error log file ", kTitleWidth, "*"));
  Field(&out, "Date", contents.date);
  Field(&out, "Time", contents.time);
  Line(&out, "");
  Field(&out, "Application name", contents.program);
  Field(&out, "Operating system", contents.system);
  Field(&out, "Available memory", contents.memory);

  Heading(&out, "Environmental Information");
  Fields(&out, contents.settings);

  Heading(&out, "Error Information");
  Fields(&out, contents.error);

  Heading(&out, "Trace Through:");
  for (const RoutineFrame& frame : contents.trace) Line(&out, FrameText(frame));

  Heading(&out, "Video Screen Dump");
  size_t width = 0;
  // Every row is padded to the widest one so the right border lines up; with no rows, the frame is
  // just "++" above and below.
  for (const std::string& row : contents.screen) width = std::max(width, row.size());
  const std::string border = "+" + std::string(width, '-') + "+";
  Line(&out, border);
  for (const std::string& row : contents.screen) {
    Line(&out, "|" + row + std::string(width - row.size(), ' ') + "|");
  }
  Line(&out, border);
  return out;
}

LogFields ReportFields(const ErrorReport& report) {
  std::string description = report.description;
  // A report without its own description gets the standard text for its general code.
  if (description.empty()) description = std::string(GenCodeDescription(report.gen_code));
  // The order of these pairs is the order of lines in the section; flags print as ".T." or ".F.".
  return {
      {"Subsystem", report.subsystem},
      {"Subcode", std::to_string(report.sub_code)},
      {"General code", std::to_string(report.gen_code)},
      {"Default allowed", report.can_default ? ".T." : ".F."},
      {"Description", description},
      {"Operation", report.operation},
      {"Arguments", LTRIM(ArgumentsText(report.args))},
      {"File", report.file_name},
      {"System error", std::to_string(report.os_code)},
  };
}

LogFields SettingFields() {
  static constexpr std::pair<int, std::string_view> kListed[] = {
      {kSetExact, "Exact"},           {kSetDateFormat, "Date format"},
      {kSetEpoch, "Epoch"},           {kSetExclusive, "Exclusive"},
      {kSetDeleted, "Deleted"},       {kSetCancel, "Cancel"},
      {kSetBell, "Bell"},             {kSetConfirm, "Confirm"},
      {kSetEscape, "Escape"},         {kSetScoreboard, "Scoreboard"},
  };
  LogFields fields;
  // Each SET value is read when this runs and shown through ArgumentText; the century flag is
  // always appended last.
  for (const auto& [number, name] : kListed) {
    fields.emplace_back("SET " + std::to_string(number) + " " + std::string(name),
                        ArgumentText(SET(number)));
  }
  fields.emplace_back("Century", SETCENTURY() ? ".T." : ".F.");
  return fields;
}

ErrorLogContents CollectErrorLog(LogFields error, std::vector<std::string> screen) {
  ErrorLogContents contents;
  // The date goes through DTOC, so it follows whatever date format is set at the moment of
  // collection.
  contents.date = DTOC(DATE());
  contents.time = TimeNow();
  contents.program = ProgramName();
  contents.system = SystemName();
  contents.memory = AvailableMemory();
  contents.settings = SettingFields();
  contents.error = std::move(error);
  // The call stack is captured at this moment, so the trace shows the routines active when
  // CollectErrorLog is called.
  contents.trace = CallStack();
  contents.screen = std::move(screen);
  return contents;
}

bool WriteErrorLog(std::string_view bytes) {
  const std::string name(kErrorLogName);
  // O_TRUNC empties an existing log, O_CLOEXEC keeps the descriptor out of child programs, and the
  // umask can narrow 0644 further.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    // A write interrupted before any byte moved is retried; a partial write makes the loop send
    // the rest.
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure, so the loop cannot spin without making progress.
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  // A failing close also makes the result false.
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace trelvan
