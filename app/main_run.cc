#include "app/main_run.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>

#include <vector>

#include "app/ahead.h"
#include "app/assemble.h"
#include "app/field_text.h"
#include "app/held_writes.h"
#include "app/record.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "app/xout.h"
#include "app/xwrite.h"
#include "fileio/ttxtfile.h"
#include "runtime/append_files.h"
#include "runtime/calltrace.h"
#include "runtime/console.h"
#include "runtime/fs.h"
#include "runtime/keys.h"
#include "runtime/rterror.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "util/cut.h"
#include "util/filehelp.h"
#include "util/path.h"

namespace trelvan {

namespace {

// The two notice lines of the banner: what the program is, how to stop it.
constexpr std::string_view kNoticeWhat = "Konverter f\xFC" "r Katalogdaten (ALD, OLD) nach MAB2";
constexpr std::string_view kNoticeStop = "Abbruch mit der Taste Esc";

constexpr int kMaxLineLength = 5120;  // a longer line is read as its first 5120 bytes
constexpr int kReadOnly = 0;

// A file as the operating system knows it, so that two names of one file
// (a link, "./x" and "/dir/x") compare equal.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool exists = false;
};

FileId IdOf(const std::string& cName) {
  struct stat info;
  if (stat(cName.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, true};
}

bool SameFile(const FileId& a, const FileId& b) {
  return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

// A log or output file that an input of this run has written, by the name
// I_FILETRANS writes and by its identity on disk.
struct WrittenFile {
  std::string name;
  FileId id;
};

// The names of one input, worked out before any file is touched.
struct InputNames {
  std::string input;     // as listed or given
  std::string absolute;  // as opened
  std::string log;       // LOGFILE
  std::string out;       // cOutFile
};

InputNames NamesOf(const std::string& cInput) {
  InputNames names;
  names.input = cInput;
  names.log = LogNameOf(cInput);
  names.absolute = AbsoluteInput(cInput, CURDIR());
  names.out = OutNameOf(names.absolute);
  return names;
}

// Whether an input is one of the files that I_FILETRANS writes for its own
// output or log name, by name or by identity on disk (a link counts too).
enum class SelfOverwrite { kNone, kOwnOutput, kOwnLog };

SelfOverwrite SelfOverwriteOf(const InputNames& names) {
  const FileId input = IdOf(names.absolute);
  auto is = [&](const std::string& written) {
    return names.absolute == written || names.input == written ||
           SameFile(input, IdOf(written));
  };
  if (is(FileTransName(names.out))) return SelfOverwrite::kOwnOutput;
  if (is(FileTransName(names.log))) return SelfOverwrite::kOwnLog;
  return SelfOverwrite::kNone;
}

std::string SelfOverwriteMessage(const InputNames& names, SelfOverwrite kind) {
  return "Datei " + names.absolute + " ist ihre eigene " +
         (kind == SelfOverwrite::kOwnOutput ? "Ausgabedatei" : "Protokolldatei") +
         " und wird nicht konvertiert.";
}

// The message of an input whose log or output an earlier input of this run
// has already written; "" when there is none.
std::string CoincidenceMessage(const InputNames& names,
                               const std::vector<WrittenFile>& written) {
  for (const std::string& mine : {FileTransName(names.log), FileTransName(names.out)}) {
    const FileId id = IdOf(mine);
    for (const WrittenFile& earlier : written) {
      if (mine == earlier.name || SameFile(id, earlier.id)) {
        return "Datei " + names.absolute + " wird nicht konvertiert: " + mine +
               " wurde in diesem Lauf schon geschrieben.";
      }
    }
  }
  return "";
}

// A message of the run on a new console line and, once a log is named, in
// the current log.
void RunMessage(const std::string& cMessage) {
  if (LOGFILE.empty()) {
    QOUT(cMessage);
  } else {
    XOUT(cMessage);
  }
}

void ShowBanner() {
  XOUT();
  XOUT(BannerLine(kBannerTitle));
  XOUT(BannerLine(kNoticeWhat));
  XOUT(BannerLine(kNoticeStop));
  XOUT();
  XOUT();
}

constexpr std::string_view kAbortNote = "Manueller Abbruch - Bitte warten... ";

// The lines of an opened input and the record buffer, as the line loop
// works through them.
struct LineLoop {
  TTxtFile& file;
  RecordBuffer& record;
  int nRow;
  int nCol;
  double nLineCount;
  ProgressTexts progress;
  std::string cRest;  // its storage serves line after line

  void ShowProgress(long long nRecNo) {
    DEVPOS(nRow, nCol);
    DEVOUT(progress.Text(static_cast<double>(nRecNo), nLineCount));
  }

  // Converts the lines that start before byte `to` itself; true when Escape
  // ended the loop.
  bool ConvertUpTo(long long to) {
    while (!file.lEoF() && file.nOffset < to) {
      cRest.assign(internal::AllTrimView(file.ReadLine()));
      ShowProgress(file.RecNo());
      AssembleLineInPlace(cRest, record, lAldKind);
      file.Skip();
      // The keyboard is looked at once per line, after the line is converted.
      if (INKEY() == kKeyEscape) {
        XOUT();
        XOUT(kAbortNote);
        return true;
      }
    }
    return false;
  }

  // Whether a piece converted ahead can stand for the run's own conversion
  // of it: it starts where the run stands, and the record buffer the run
  // has there gives the one the piece started from (no fields, status "h")
  // once its record is completed.
  bool Fits(const AheadPiece& piece) const {
    return !piece.failed && piece.start == file.nOffset &&
           (!record.aFields.empty() || record.cStatus == "h");
  }

  // The record buffer behind the piece's last line, numbered from `base`.
  void TakeTail(AheadPiece& piece, long base) {
    record.SwapRecord(piece.tail);
    record.nRecord = RecordNumberAfter(base, record.nRecord);
  }

  // Writes out a piece converted ahead, line by line, as ConvertUpTo would
  // have converted it; true when Escape ended the loop.
  bool WriteOutPiece(AheadPiece& piece) {
    if (piece.lines == 0) return false;
    const long long first = file.RecNo();
    HeldWrites& held = piece.held;
    long base = 0;
    for (long long i = 0; i < piece.lines; ++i) {
      ShowProgress(first + i);
      if (i == 0) {
        // The run's own record of the line before; the piece's numbers
        // count from the next one.
        CompletePendingRecord(record);
        base = record.nRecord;
      }
      const size_t next = static_cast<size_t>(i + 1);
      const size_t end = next < piece.line_begin.size() ? piece.line_begin[next] : held.size();
      held.WriteOut(piece.line_begin[static_cast<size_t>(i)], end, base);
      if (INKEY() == kKeyEscape) {
        XOUT();
        XOUT(kAbortNote);
        // The record of this line is still written: by the caller from the
        // record buffer, as after a line of its own.
        if (next < piece.line_begin.size()) {
          held.WriteOut(piece.line_begin[next], piece.completion_end[next], base);
        } else {
          TakeTail(piece, base);
        }
        return true;
      }
    }
    TakeTail(piece, base);
    file.StartLineAt(piece.end, first + piece.lines);
    return false;
  }
};

// The line loop over an opened input; true when Escape ended it. With
// `ahead`, the pieces it converts are taken from it where they fit.
bool ConvertLines(TTxtFile& file, RecordBuffer& record, int nRow, int nCol,
                  AheadConverter* ahead) {
  LineLoop loop{file, record, nRow, nCol, static_cast<double>(file.RecCount()), {}, {}};
  if (ahead == nullptr) return loop.ConvertUpTo(std::numeric_limits<long long>::max());
  const long long piece_bytes = ahead->piece_bytes();
  for (long long k = 0; !file.lEoF(); ++k) {
    if (IsAheadPiece(k)) {
      std::unique_ptr<AheadPiece> piece = ahead->Take(k);
      const bool fits = piece != nullptr && loop.Fits(*piece);
      const bool escaped = fits && loop.WriteOutPiece(*piece);
      if (piece != nullptr) ahead->GiveBack(std::move(piece));
      if (escaped) return true;
      if (fits) continue;
    }
    if (loop.ConvertUpTo((k + 1) * piece_bytes)) return true;
  }
  return false;
}

class Run {
 public:
  // Converts one input; true when Escape stopped the run.
  bool Convert(const std::string& cInput);

 private:
  bool Refused(const InputNames& names);

  RecordBuffer record_;
  bool banner_shown_ = false;
  std::vector<WrittenFile> written_;
};

bool Run::Refused(const InputNames& names) {
  const std::string coincidence = CoincidenceMessage(names, written_);
  const SelfOverwrite self = SelfOverwriteOf(names);
  if (self == SelfOverwrite::kNone) {
    if (coincidence.empty()) return false;
    RunMessage(coincidence);
    return true;
  }
  const std::string message = SelfOverwriteMessage(names, self);
  const bool log_is_input =
      SameFile(IdOf(names.absolute), IdOf(FileTransName(names.log)));
  if (self == SelfOverwrite::kOwnOutput && !log_is_input && coincidence.empty()) {
    // Its log is another file of its own: the refusal stands in it.
    LOGFILE = names.log;
    const std::string log = FileTransName(LOGFILE);
    (void)DELETEFILE(log);
    if (!banner_shown_) {
      banner_shown_ = true;
      ShowBanner();
    }
    XOUT(message);
    written_.push_back({log, IdOf(log)});
  } else {
    QOUT(message);
  }
  return true;
}

bool Run::Convert(const std::string& cInput) {
  const InputNames names = NamesOf(cInput);
  if (Refused(names)) return false;

  // Log name, and the old log goes.
  LOGFILE = names.log;
  (void)DELETEFILE(FileTransName(LOGFILE));
  if (!banner_shown_) {
    banner_shown_ = true;
    ShowBanner();
  }
  XOUT("Konvertiere " + I_FILENAME(cInput) + " ... ", std::nullopt, "");
  XOUT("", false);
  lAldKind = TextIdentical(UPPER(I_FILEEXT(cInput)), "ALD");

  // The output starts empty.
  const std::string& cPath = names.absolute;
  cOutFile = names.out;
  (void)DELETEFILE(FileTransName(cOutFile));
  NoteWriteResult(cOutFile, I_FILETRANS(cOutFile, Value(""), false));
  for (const std::string& name : {FileTransName(LOGFILE), FileTransName(cOutFile)}) {
    written_.push_back({name, IdOf(name)});
  }

  const int nRow = ROW();
  const int nCol = COL();
  record_.nRecord = 0;
  record_.cStatus.assign(1, 'h');
  record_.aFields.clear();

  TTxtFile file;
  file.New(cPath, kReadOnly);
  if (file.hFile < 0) {
    XOUT("Datei " + cPath + " konnte nicht ge\xF6" "ffnet werden.", std::nullopt, "");
    return false;
  }
  file.nMaxLineLength = kMaxLineLength;
  file.GoTop();
  // A second thread converts pieces ahead when the input has several.
  std::unique_ptr<AheadConverter> ahead;
  const long long piece_bytes = AheadPieceBytes();
  if (piece_bytes > 0 && file.nLen > 2 * piece_bytes) {
    ahead = std::make_unique<AheadConverter>(cPath, lAldKind, kMaxLineLength, file.nLen,
                                             piece_bytes);
  }
  const bool lAbort = ConvertLines(file, record_, nRow, nCol, ahead.get());
  ahead.reset();
  // The record of the last line converted, also after Escape.
  if (!record_.aFields.empty()) {
    XWRITE(record_.aFields, record_.nRecord, record_.cMedia, record_.cIsbn,
           record_.cStatus, record_.cRecordId);
  }
  file.Close();
  return lAbort;
}

// The inputs of the run; shows the selection error and quits when there are
// none.
std::vector<std::string> ChooseInputs(const std::optional<std::string>& cArg) {
  std::vector<std::string> aInputs;
  if (cArg) {
    if (FILE(*cArg)) {
      aInputs.push_back(*cArg);
    } else {
      QOUT(*cArg + " does not exist");
      WAITKEY();
      QUIT();
    }
    return aInputs;
  }
  // The names found are opened in the directory where they were listed.
  const std::string cDir = ProgramDirectoryPrefix(EXENAME());
  for (const char* pattern : {"cat_*.ald", "kat_*.old"}) {
    for (const DirEntry& entry : DIRECTORY(cDir + pattern)) {
      aInputs.push_back(cDir + entry.name);
    }
  }
  if (aInputs.empty()) {
    QOUT("You must indicate a file");
    WAITKEY();
    QUIT();
  }
  return aInputs;
}

}  // namespace

std::string BannerLine(std::string_view cText) {
  return "***" + PADC(cText, 55) + "***";
}

std::string ProgressText(double nRecNo, double nLineCount) {
  return LTRIM(STR(Divide(nRecNo, nLineCount) * 100, 8, 0)) + "%  ";
}

const std::string& ProgressTexts::Text(double nRecNo, double nLineCount) {
  const double percent = Divide(nRecNo, nLineCount) * 100;
  // STR rounds to the whole number nearest to the percentage; only a
  // percentage close to a half could round otherwise than floor(x + 0.5)
  // says, and its text is always formed anew.
  const double rounded = std::floor(percent + 0.5);
  const bool near_half = std::fabs(percent - std::floor(percent) - 0.5) < 1e-6;
  if (near_half || !(rounded == rounded_) || !(percent >= 0 && percent < 1e9)) {
    text_ = ProgressText(nRecNo, nLineCount);
    rounded_ = near_half ? -1 : rounded;
  }
  return text_;
}

std::string DirectoryPart(std::string_view cPath) {
  const long long sep = RAT(PATHSEPARATOR(), cPath);
  return LEFT(cPath, sep);
}

std::string LogNameOf(std::string_view cInput) {
  const std::string dir = DirectoryPart(cInput);
  return dir + I_FILENOEXT(CUTLEFT(std::string(cInput), LEN(dir))) + ".LOG";
}

std::string OutNameOf(std::string_view cInput) {
  const std::string dir = DirectoryPart(cInput);
  return dir + TAKEOFFEXT(CUTLEFT(std::string(cInput), LEN(dir))) + ".mab";
}

std::string AbsoluteInput(std::string_view cInput, std::string_view cCurDir) {
  if (!DirectoryPart(cInput).empty()) return std::string(cInput);
  std::string dir = PATHSEPARATOR() + std::string(cCurDir);
  if (RIGHT(dir, 1) == PATHSEPARATOR()) dir = CUTRIGHT(dir, 1);
  return dir + PATHSEPARATOR() + std::string(cInput);
}

std::string ProgramDirectoryPrefix(std::string_view cExeName) {
  return DirectoryPart(cExeName);
}

void MAIN(std::optional<std::string> cArg) {
  TRELVAN_ROUTINE("MAIN");
  // The log and output files are appended to through buffers, which are
  // written before every wait for a key and on every way the program ends;
  // a write that fails then is reported like any other.
  AppendBuffering buffered_output([](std::string_view name) { NoteWriteResult(name, false); });
  Run run;
  SCROLL();
  SETPOS(0, 0);
  ApplyRunSettings();

  const std::vector<std::string> aInputs = ChooseInputs(cArg);
  for (const std::string& cInput : aInputs) {
    if (run.Convert(cInput)) break;  // Escape: the remaining inputs stay untouched
  }

  RunMessage("");
  RunMessage("Finished!");
  RunMessage("");
  RunMessage("");
  WAITKEY();
}

}  // namespace trelvan
