// The byte file: an open file with a current byte position, on which bytes,
// 16-bit words and texts are read, written, appended, counted, searched for,
// and inserted or deleted in the middle of the file. TTxtFile (the line
// file) derives from it.
//
// Every operation is virtual: a call on the object, also one made inside a
// TFile operation, runs the most derived definition. Positioning inside the
// TFile operations themselves is byte-level and does not go through the
// redefinable GoTo/Skip/GoTop/GoBottom/nRecNo.
//
// Positions count bytes from 0 and are 64 bits wide. Nothing throws; a file
// that cannot be opened shows only as a negative hFile.
//
// Values: a byte reads as 0..255; a word is two bytes, low byte first, read
// as a signed 16-bit number and written from the low 16 bits; a blank is
// byte 32.
#ifndef TRELVAN_FILEIO_TFILE_H_
#define TRELVAN_FILEIO_TFILE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace trelvan {

inline constexpr std::string_view kCrLf = "\r\n";

class TFile {
 public:
  TFile() = default;
  // Closes a handle that is still open.
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  std::string cName;       // the name given to New
  int hFile = -1;          // negative after a failed open; 0 after Close
  long long nLen = 0;      // the file length as last recorded
  long long nBufferLen = 2048;  // block size of counting, searching, copying
  int nMode = 0;           // the open mode or creation attribute last used

  // Opens cName when a file of that name exists (mode nMode, default 2 read
  // and write; nLen := its size; position 0), else creates it empty with
  // attribute nMode (default 0; nLen := 0). Returns the object also when
  // opening failed (hFile < 0).
  virtual TFile& New(std::string_view cName, std::optional<int> nMode = std::nullopt);
  // Erases cName, then New(cName, nMode) on the object: an empty file.
  virtual void Create(std::string_view cName, std::optional<int> nMode = std::nullopt);
  // hFile > 0.
  virtual bool Open();
  // Closes the handle; hFile := 0.
  virtual void Close();
  // Close().
  virtual void End();

  // FSEEK by nBytes from the position; returns the new position (a number).
  virtual Value Skip(long long nBytes = 1);
  // FSEEK to the absolute position nPos; returns it (a number).
  virtual Value GoTo(long long nPos);
  // FSEEK to byte 0; returns 0 (a number).
  virtual Value GoTop();
  // nLen := the position of the end of the file, where the position is now;
  // returns it (a number).
  virtual Value GoBottom();
  // The position is at or after nLen.
  virtual bool lEoF();
  // The position is 0.
  virtual bool lBoF();

  // One byte's value, or -1 when none could be read.
  virtual int nGetByte();
  // The word at the position, or -1 when fewer than two bytes were read (the
  // position still advances by the bytes read). FF FF also reads as -1.
  virtual int nGetWord();
  // Up to nBytes bytes at the position ("" at the end); the position
  // advances by the bytes read.
  virtual std::string cGetStr(long long nBytes);
  // Write at the position and return the count written; nLen unchanged.
  virtual long long PutByte(long long nByte);
  virtual long long PutWord(long long nWord);
  virtual long long PutStr(std::string_view cText);
  // Write at the end of the file and raise nLen by the nominal size whatever
  // was written; the position is left at the end. AppByte returns nLen as it
  // was before, AppWord and AppStr the new nLen.
  virtual long long AppByte(long long nByte);
  virtual long long AppWord(long long nWord);
  virtual long long AppStr(std::string_view cText);
  // The position.
  virtual long long nRecNo();

  // Occurrences of cSearch in the file up to nLen, read in nBufferLen blocks
  // and scanned left to right without overlap (an occurrence across two
  // blocks counts once). 0 when nLen is 0. The position is kept.
  virtual long long Count(std::string_view cSearch = kCrLf);
  // Finds cSearch forward (nDirection 0) from the position or backward (1),
  // in nBufferLen blocks that overlap by LEN(cSearch). nCase 1 upper-cases,
  // 2 lower-cases each block read (never cSearch). Found: the position is at
  // the first byte of the occurrence, true. Not found: position kept, false.
  // Forward finds occurrences that begin at or after the position, backward
  // only those that end before it.
  virtual bool Seek(std::string_view cSearch, int nDirection = 0, int nCase = 0);

  // Removes nBytes bytes at the position P. Afterwards the position is P + 2
  // when P + 1 was below the old nLen, else the end of the file; nLen is the
  // new length.
  //   "abcdefg", P 2, DelBytes(3): "abfg", position 4
  // Inserts nBytes blanks at the position, which stays at the first of them;
  // nLen grows by nBytes. At the end of the file the blanks are appended in
  // place; when they cannot all be written (a file open for reading only)
  // nothing is appended and the result is false.
  //
  // Both rewrite the file through a temporary file in the file's own
  // directory, named NOEXT of the file's name + ".#$#", created exclusively
  // (an existing file or link of that name makes the operation fail), then
  // renamed over the file, so that the file's name always holds either the
  // old or the new content. On success the handle is the new file's (hFile
  // may change) and nMode is 18. Return false, with the file, hFile, the
  // position and every member unchanged, when nBytes is not positive or the
  // temporary file cannot be created, written or renamed.
  [[nodiscard]] virtual bool DelBytes(long long nBytes = 0);
  [[nodiscard]] virtual bool InsBytes(long long nBytes = 0);

 protected:
  // All file I/O of TFile and TTxtFile goes through these.
  //
  // Reading goes through a read-ahead buffer of kReadAhead bytes: a read
  // takes its bytes from the buffer and refills it with one read at the
  // position when it runs out. The position is then TFile's own, and the
  // handle stands behind the buffered bytes. The buffer is dropped, and the
  // handle put back at the position, by every write, by a seek that leaves
  // the buffered range, by New, Close and the rewrite of DelBytes and
  // InsBytes, and whenever hFile is not the handle it was filled from. Bytes
  // that another writer changes inside the buffered range are seen at the
  // next refill.
  static constexpr long long kReadAhead = 64 * 1024;

  long long Tell();
  long long SeekTo(long long pos, int origin = 0);
  // Up to n bytes at the position (fewer at the end); false on a read error,
  // with what was read before it in `out`.
  bool ReadBlock(long long n, std::string& out);
  // Up to n bytes (n <= kReadAhead) at the position, as ReadBlock reads
  // them, without moving the position. The view stays valid until the next
  // I/O call.
  std::string_view PeekBlock(long long n);
  // Writes all of `bytes` at the position, continuing short writes; returns
  // the count written.
  long long WriteBytes(std::string_view bytes);
  // Drops the read-ahead buffer and puts the handle at the position.
  void SyncHandle();
  // Changes whenever the buffered bytes may change (a refill, a drop of the
  // buffer): bytes seen through PeekBlock at one position are the same as
  // long as it is unchanged and AheadValid() holds.
  unsigned long long AheadGeneration() const { return ahead_generation_; }
  bool AheadValid() const { return ahead_fd_ >= 0 && ahead_fd_ == hFile; }

 private:
  long long AheadEnd() const { return ahead_start_ + ahead_len_; }
  // Fills the buffer with the bytes from the position on, keeping them at
  // the buffer's start; false on a read error (the buffer is dropped).
  bool Refill();
  // Drops the buffer without touching the handle.
  void DropAhead();
  long long CountInBlocks(std::string_view cSearch);

  std::unique_ptr<char[]> ahead_;  // kReadAhead bytes, allocated on first use
  int ahead_fd_ = -1;              // the handle the buffer was filled from
  long long ahead_start_ = 0;      // file offset of ahead_[0]
  long long ahead_len_ = 0;        // bytes in the buffer
  long long ahead_pos_ = 0;        // the position while the buffer is valid
  unsigned long long ahead_generation_ = 0;

  // Puts bytes [0, pos) + `blanks` blanks + bytes [pos + skip, end) of the
  // file in its place through the temporary file; on success the handle is
  // the new file's and the position is undefined, on failure nothing has
  // changed.
  bool Rewrite(long long pos, long long skip, long long blanks);
  // Copies bytes [from, to) of the file (to < 0: to the end) to `fd`.
  bool CopyTo(int fd, long long from, long long to);
  std::string TempName() const;
};

// cName up to, not including, its first "."; the whole name when it holds
// no dot; then trimmed at both ends (ALLTRIM).
std::string NOEXT(std::string_view cName);

}  // namespace trelvan

#endif  // TRELVAN_FILEIO_TFILE_H_
