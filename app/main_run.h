// The conversion run: MAIN chooses the inputs, converts them one after
// another with a progress percentage on the console, stops after the record
// in hand when Escape is pressed, and ends with the closing messages and a
// wait for a key. The pure naming and formatting steps of the run are
// declared here as well, so that they can be tested without a console.
#ifndef TRELVAN_APP_MAIN_RUN_H_
#define TRELVAN_APP_MAIN_RUN_H_

#include <optional>
#include <string>
#include <string_view>

namespace trelvan {

// The title line of the banner, shown before the first input.
inline constexpr std::string_view kBannerTitle = "TRELVAN 2.00.636 (3TW5816) Beta";

// Runs the conversion. `cArg` is the first command-line argument, or
// nothing: then every cat_*.ald and after them every kat_*.old in the
// directory of the program path as typed (the current directory when that
// path has no directory part) is converted, in listing order. An argument
// that names no file, or no argument and no matching file, shows a message,
// waits for a key and ends the program through QUIT. Requires the console.
void MAIN(std::optional<std::string> cArg);

// One banner line: "***" + `cText` centred in 55 characters + "***".
std::string BannerLine(std::string_view cText);

// The progress text of line `nRecNo` of `nLineCount` line ends: the
// percentage rounded to a whole number, without leading blanks, then "%"
// and two blanks. A count of 0 gives "0%  "; a last line without line end
// gives more than 100.
std::string ProgressText(double nRecNo, double nLineCount);

// ProgressText for one line after another: the text of the previous line is
// given again while the rounded percentage stays the same, which is the case
// for all but about a hundred lines of an input.
class ProgressTexts {
 public:
  const std::string& Text(double nRecNo, double nLineCount);

 private:
  double rounded_ = -1;  // the whole percentage of text_; -1: none
  std::string text_;
};

// The directory part of `cPath`: everything up to and including its last
// separator; "" for a bare name.
std::string DirectoryPart(std::string_view cPath);

// The log name of an input: its directory part + I_FILENOEXT of its file
// name + ".LOG" ("/srv/a.b/kat_1.old" gives "/srv/a.b/kat_1.LOG").
std::string LogNameOf(std::string_view cInput);

// The output name of an input: its directory part + TAKEOFFEXT of its file
// name + ".mab" ("cat.2006.ald" gives "cat.mab").
std::string OutNameOf(std::string_view cInput);

// The input as the run opens it: a name without directory part is put in
// `cCurDir` (the current directory as CURDIR gives it, without its leading
// separator; "" for the root directory). A name that begins with the
// separator, or has a directory part, is returned unchanged.
std::string AbsoluteInput(std::string_view cInput, std::string_view cCurDir);

// The directory prefix under which the program looks for its inputs when it
// is started without an argument: the program path up to and including its
// last separator, "" (the current directory) when it has none.
std::string ProgramDirectoryPrefix(std::string_view cExeName);

}  // namespace trelvan

#endif  // TRELVAN_APP_MAIN_RUN_H_
