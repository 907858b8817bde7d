// Writes held back. A thread that converts lines ahead of the run writes
// neither the log nor the output: XOUT, XWRITE and the record notes put
// what they would write here, in order, and the run writes it out when it
// reaches those lines. Record numbers in held texts are counted from the
// first record of the held lines; they are put right when written out.
#ifndef TRELVAN_APP_HELD_WRITES_H_
#define TRELVAN_APP_HELD_WRITES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvan {

// A record number inside a held text: `width` characters at `at`, the
// number right-aligned, filled with zeros (as STRZERO gives it) or blanks
// (as STR does). `relative` is the record buffer's nRecord of the holding
// thread; the number shown is one more than the record's nRecord.
struct HeldNumber {
  size_t at = 0;
  size_t width = 0;
  bool zeros = false;
  long relative = -1;  // below 0: the text holds no record number
};

struct HeldWrite {
  bool output = false;          // to the output file (XWRITE), else to the log (XOUT)
  std::optional<bool> lScreen;  // log: XOUT's lScreen
  size_t begin = 0;             // the text: `size` bytes at `begin` of the held bytes,
  size_t size = 0;              // followed by the log line end of `end_size` bytes
  size_t end_size = 0;
  HeldNumber number;
};

class HeldWrites {
 public:
  // XOUT(cMessage, lScreen, cLineEnd), held.
  void Log(std::string_view cMessage, std::optional<bool> lScreen,
           std::string_view cLineEnd, HeldNumber number = {});
  // The record text `text` for the output file, held.
  void Output(std::string_view text, HeldNumber number);

  size_t size() const { return writes_.size(); }
  void Clear();

  // Writes out writes [from, to) as they were meant: log texts through XOUT,
  // output texts appended to cOutFile (a loss of bytes goes to
  // NoteWriteResult), each record number as the one `relative` records
  // after record number `base` (the run's nRecord where the held lines
  // start).
  void WriteOut(size_t from, size_t to, long base);

 private:
  std::string bytes_;
  std::vector<HeldWrite> writes_;
};

// The held writes of the calling thread; nullptr while its writes go out.
HeldWrites* HeldWritesOfThread();

// Holds the calling thread's writes in `held` for its lifetime.
class HoldWrites {
 public:
  explicit HoldWrites(HeldWrites& held);
  ~HoldWrites();
  HoldWrites(const HoldWrites&) = delete;
  HoldWrites& operator=(const HoldWrites&) = delete;

 private:
  HeldWrites* previous_;
};

// The record number `relative` records after record number `base`, both
// below kRecordNumberWrap, as record assembly counts them.
long RecordNumberAfter(long base, long relative);

// Puts the number shown for record `nRecord` (nRecord + 1, at most 99999)
// into `field` as STRZERO(nRecord + 1, LEN(field), 0) (`zeros`) or
// STR(nRecord + 1, LEN(field), 0) gives it.
void PutRecordNumber(char* field, size_t width, bool zeros, long nRecord);

}  // namespace trelvan

#endif  // TRELVAN_APP_HELD_WRITES_H_
