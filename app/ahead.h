// Converting ahead. An input is cut into pieces of `piece_bytes` bytes of
// line starts: piece k holds the lines that start at a byte position from
// k * piece_bytes up to (k + 1) * piece_bytes. While the run converts some
// pieces itself, a second thread converts the others ahead, with its
// writes held (held_writes.h) and its run-time errors thrown. The run then
// takes such a piece and writes its held writes out line by line, as if it
// had converted the lines itself: the bytes of the log and the output, the
// console and the key polls come out in the same order. A piece whose
// conversion failed, or that began from a record buffer other than the one
// the run has there, is converted by the run itself instead.
#ifndef TRELVAN_APP_AHEAD_H_
#define TRELVAN_APP_AHEAD_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/held_writes.h"
#include "app/record.h"

namespace trelvan {

// One piece, converted ahead.
struct AheadPiece {
  long long index = 0;  // k
  long long start = 0;  // the first line start at or after k * piece_bytes
  long long end = 0;    // where the line after its last one starts (the file's length at its end)
  long long lines = 0;  // lines converted
  bool failed = false;  // its conversion ended in an error: the run converts it
  HeldWrites held;
  // Per line: the index of its first held write, and the end of those that
  // complete the record of the line before it.
  std::vector<size_t> line_begin;
  std::vector<size_t> completion_end;
  // The record buffer behind the last line, from a buffer with no fields,
  // status "h" and nRecord 0 before the first line: its record is still to
  // be completed, its nRecord counts the records completed in the piece.
  RecordBuffer tail;
};

// The size of the pieces: the setting TRELVAN_AHEAD_BYTES from the
// environment (a whole number; 0 or less: no converting ahead), else 256 KiB
// when the machine has at least two processors and 0 when it has one.
long long AheadPieceBytes();

// Whether piece k is converted ahead: the odd ones.
inline bool IsAheadPiece(long long k) { return k % 2 == 1; }

class AheadConverter {
 public:
  // Starts the thread on input `path` (opened anew for reading), with the
  // kind, the longest line and the length of the input that the run uses
  // (the input ends there for the thread as well, should it grow).
  AheadConverter(std::string path, bool lAldKind, long long nMaxLineLength, long long nLen,
                 long long piece_bytes);
  // Stops the thread; pieces not taken are thrown away.
  ~AheadConverter();
  AheadConverter(const AheadConverter&) = delete;
  AheadConverter& operator=(const AheadConverter&) = delete;

  long long piece_bytes() const { return piece_bytes_; }

  // Piece k (an ahead piece, asked for in ascending order), waiting for it;
  // nullptr when the thread ended without it. Give it back when done.
  std::unique_ptr<AheadPiece> Take(long long k);
  void GiveBack(std::unique_ptr<AheadPiece> piece);

  // Stops the thread and waits for it.
  void Stop();

 private:
  void Work();
  void ConvertPiece(class TTxtFile& file, AheadPiece& piece);
  std::unique_ptr<AheadPiece> FreePiece();

  const std::string path_;
  const bool ald_;
  const long long max_line_;
  const long long length_;
  const long long piece_bytes_;
  RecordBuffer rb_;  // the thread's: its spare texts serve piece after piece

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<AheadPiece>> done_;   // converted, in order
  std::vector<std::unique_ptr<AheadPiece>> free_;  // given back, for reuse
  std::atomic<bool> stop_{false};
  bool finished_ = false;  // the thread made its last piece
  std::thread thread_;
};

}  // namespace trelvan

#endif  // TRELVAN_APP_AHEAD_H_
