// The line file: line-by-line reading, movement between lines and simple
// in-place line editing on a text file whose lines end with cEndLine (CR LF
// unless New is given another text). Lines are byte strings: NUL, 0x02 and
// every other byte stay in the text.
//
// Lines: line 1 starts at byte 0; line k+1 starts right after the k-th
// cEndLine. When the file ends with a line end, the position after it is one
// further, empty line. nTLines counts line ends.
//
// ReadLine cuts at CR LF whatever cEndLine is: it yields the bytes from the
// position up to the first CR LF within the next nMaxLineLength bytes, all
// of them when they hold none, and "" at the end of the file. A line of
// nMaxLineLength - 1 bytes thus comes with its CR; a longer line is cut.
//
// New, GoTop, Advance and Rewind leave the position at the start of the
// current line, set nOffset to it and read the line into cLine.
//
// TTxtFile redefines New, Skip, GoTo, GoTop and GoBottom, and nRecNo (the
// base byte position) as nRecno (the line number); inside the line file the
// byte-level operations are always called as TFile's.
//
//   TTxtFile file;
//   if (file.New(name, 0).hFile < 0) return;
//   file.nMaxLineLength = 5120;
//   file.GoTop();
//   while (!file.lEoF()) {
//     Use(file.ReadLine(), file.RecNo());
//     file.Skip();
//   }
//   file.Close();
#ifndef TRELVAN_FILEIO_TTXTFILE_H_
#define TRELVAN_FILEIO_TTXTFILE_H_

#include <optional>
#include <string>
#include <string_view>

#include "fileio/tfile.h"

namespace trelvan {

class TTxtFile : public TFile {
 public:
  std::string cLine;             // the text ReadLine returned last
  long long nTLines = 0;         // line ends counted by New, kept by editing
  long long nLine = 0;           // the current line number, from 1
  long long nMaxLineLength = 0;  // most bytes ReadLine reads; New sets 1024
  long long nOffset = 0;         // byte offset of the current line's start
  std::string cEndLine;          // line end for counting and stepping

  // TFile::New, then (when hFile >= 0) cEndLine := the given text or CR LF,
  // nMaxLineLength := 1024, nLine := 1, nTLines := Count(cEndLine),
  // nOffset := 0 and line 1 is read. A missing file is created empty.
  TTxtFile& New(std::string_view cName, std::optional<int> nMode = std::nullopt) override;
  virtual TTxtFile& New(std::string_view cName, std::optional<int> nMode,
                        std::optional<std::string> cEndLine);

  // New for another handle on a file whose line ends were counted already:
  // as New(cName, nMode), but nTLines := nLineEnds instead of a count.
  TTxtFile& NewCounted(std::string_view cName, int nMode, long long nLineEnds);

  // The first line start at or after byte nPos: 0 for nPos <= 0, else the
  // position right behind the first cEndLine that ends at or after nPos, or
  // nLen when none does. The position is kept.
  long long LineStartFrom(long long nPos);
  // Continues at a line start that the caller knows (0, or right behind a
  // cEndLine, as LineStartFrom gives it): the position and nOffset :=
  // nStart, nLine := nLineNo, and the line there is read.
  void StartLineAt(long long nStart, long long nLineNo);

  // Appends cText as a new last line: with cEndLine before it unless the
  // file is empty, none after it. nTLines grows by one; nLine := nTLines;
  // the position is the end of the file.
  virtual void Add(std::string_view cText);
  virtual void AppendLn(std::string_view cText);  // Add(cText)
  // One line forward; false (position at the end, line unchanged) when no
  // further line end follows or the position is at the end already.
  virtual bool Advance();
  // Deletes the line at the position: line 1 with the line end after it,
  // any other line with the line end before it. The position is then the
  // start of the line that followed (byte 0 when line 1 was deleted);
  // nTLines and nLine (not below 1) go down by one. cLine keeps the deleted
  // text. Nothing changes when the file cannot be rewritten.
  virtual void DelLine();
  // Steps line by line until nLine is nLineNo; stops early when a step does
  // not move (a number before line 1 or past the last line). Returns nothing.
  Value GoTo(long long nLineNo) override;
  // Byte 0, nLine := 1, nOffset := 0; returns the first line's text.
  Value GoTop() override;
  // The end of the file (nLen := its size), nLine := nTLines; returns ""
  // (ReadLine there). nOffset is kept.
  Value GoBottom() override;
  // Inserts cText + cEndLine before the line at the position and leaves the
  // position at cText; nTLines grows by one; nLine, nOffset kept.
  virtual void InsLine(std::string_view cText);
  virtual long long LastRec();  // nTLines
  virtual long long nRecno();   // nLine
  long long nRecNo() override;  // nRecno()
  // The line at the position (see above), stored in cLine; the position
  // does not move. The text returned is cLine itself, so it changes with
  // the next read.
  virtual const std::string& ReadLine();
  virtual const std::string& ReadLn();  // ReadLine()
  virtual long long RecCount();  // nTLines
  virtual long long RecNo();     // nLine
  // DelLine(), then InsLine(cText).
  virtual void RepLine(std::string_view cText);
  // One line back; false (and line 1 read) when no line end precedes the
  // position.
  virtual bool Rewind();
  // Advance nLines times (negative: Rewind), stopping at the first false;
  // always true.
  Value Skip(long long nLines = 1) override;

 private:
  // Reads the line at the position into cLine.
  void LoadLine();
  // Whether known_ describes the line at `pos` in the bytes buffered now.
  bool LineKnownAt(long long pos) const;

  // The line last read: where, with what read count, how long, whether a
  // CR LF ended it within the bytes read, and the buffer it was read from.
  // Reading the same line again, and stepping over it, needs no new search
  // while the buffer is unchanged.
  struct KnownLine {
    unsigned long long generation = 0;
    long long position = 0;
    long long count = 0;
    size_t length = 0;
    bool ended = false;
    bool valid = false;
  };
  KnownLine known_;
};

// Reads one line from the open handle nHandle: one read of nMaxLen bytes
// (1024 when 0; the count is taken modulo 65536) at its position. cLine
// receives the bytes up to the first CR LF among them, or all of them when
// there is none (a CR as the last byte read stays). The handle is left right
// after that CR LF, or after the bytes read. Returns false, cLine "" and the
// position unchanged, when nothing could be read.
bool LGETTEXTLINE(int nHandle, std::string& cLine, long long nMaxLen = 0);

}  // namespace trelvan

#endif  // TRELVAN_FILEIO_TTXTFILE_H_
