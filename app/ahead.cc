#include "app/ahead.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "app/assemble.h"
#include "app/field_text.h"
#include "fileio/ttxtfile.h"
#include "runtime/rterror.h"

namespace trelvan {
namespace {

constexpr long long kDefaultPieceBytes = 256 * 1024;
// Pieces converted and not yet taken: the thread waits when it is this far
// ahead, which bounds the memory of a run whatever the length of the input.
constexpr size_t kMaxDone = 2;
constexpr size_t kMaxFree = 4;
constexpr int kReadOnly = 0;

// The converter whose thread runs, stopped before the program ends while it
// still runs (on QUIT or a run-time error in the middle of an input).
std::atomic<AheadConverter*> running{nullptr};

void StopRunning() {
  if (AheadConverter* converter = running.load()) converter->Stop();
}

}  // namespace

long long AheadPieceBytes() {
  // By default only where a second processor can take the thread.
  const long long standard = std::thread::hardware_concurrency() >= 2 ? kDefaultPieceBytes : 0;
  const char* setting = std::getenv("TRELVAN_AHEAD_BYTES");
  if (setting == nullptr || *setting == '\0') return standard;
  char* end = nullptr;
  const long long bytes = std::strtoll(setting, &end, 10);
  if (end == setting || *end != '\0') return standard;
  return bytes > 0 ? bytes : 0;
}

AheadConverter::AheadConverter(std::string path, bool lAldKind, long long nMaxLineLength,
                               long long nLen, long long piece_bytes)
    : path_(std::move(path)), ald_(lAldKind), max_line_(nMaxLineLength), length_(nLen),
      piece_bytes_(piece_bytes) {
  static const bool hook_registered = [] { return std::atexit(StopRunning) == 0; }();
  (void)hook_registered;
  running.store(this);
  // The thread takes no signals: the run's handlers work on the run's thread.
  sigset_t all;
  sigset_t kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had: the run converts every piece itself.
    finished_ = true;
  }
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

AheadConverter::~AheadConverter() {
  Stop();
  AheadConverter* self = this;
  running.compare_exchange_strong(self, nullptr);
}

void AheadConverter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::unique_ptr<AheadPiece> AheadConverter::Take(long long k) {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (!done_.empty() && done_.front()->index < k) {
      if (free_.size() < kMaxFree) free_.push_back(std::move(done_.front()));
      done_.pop_front();
    }
    if (!done_.empty()) {
      if (done_.front()->index != k) return nullptr;
      std::unique_ptr<AheadPiece> piece = std::move(done_.front());
      done_.pop_front();
      lock.unlock();
      changed_.notify_all();
      return piece;
    }
    if (finished_) return nullptr;
    changed_.wait(lock);
  }
}

void AheadConverter::GiveBack(std::unique_ptr<AheadPiece> piece) {
  std::lock_guard lock(mutex_);
  if (free_.size() < kMaxFree) free_.push_back(std::move(piece));
}

std::unique_ptr<AheadPiece> AheadConverter::FreePiece() {
  std::lock_guard lock(mutex_);
  if (free_.empty()) return std::make_unique<AheadPiece>();
  std::unique_ptr<AheadPiece> piece = std::move(free_.back());
  free_.pop_back();
  return piece;
}

void AheadConverter::Work() {
  // Nothing of a failed piece is shown: the run converts it again itself.
  ReportsThrown thrown;
  TTxtFile file;
  file.NewCounted(path_, kReadOnly, 0);
  if (file.hFile >= 0) {
    file.nMaxLineLength = max_line_;
    file.nLen = length_;
    for (long long k = 1;; ++k) {
      if (!IsAheadPiece(k)) continue;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || done_.size() < kMaxDone; });
        if (stop_) break;
      }
      std::unique_ptr<AheadPiece> piece = FreePiece();
      piece->index = k;
      ConvertPiece(file, *piece);
      const bool last = piece->end >= file.nLen;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        done_.push_back(std::move(piece));
      }
      changed_.notify_all();
      if (last) break;
    }
    file.Close();
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

void AheadConverter::ConvertPiece(TTxtFile& file, AheadPiece& piece) {
  piece.held.Clear();
  piece.line_begin.clear();
  piece.completion_end.clear();
  piece.failed = false;
  piece.lines = 0;
  const long long from = piece.index * piece_bytes_;
  const long long to = from + piece_bytes_;
  piece.start = file.LineStartFrom(from);
  piece.end = piece.start;
  // The record buffer as the run's stands between two records.
  rb_.aFields.clear();
  rb_.cIsbn.clear();
  rb_.cMedia.clear();
  rb_.cStatus.assign(1, 'h');
  rb_.cRecordId.clear();
  rb_.lTitleSeen = false;
  rb_.nRecord = 0;
  if (piece.start < to && piece.start < file.nLen) {
    try {
      HoldWrites hold(piece.held);
      file.StartLineAt(piece.start, 1);
      std::string line;
      while (!file.lEoF() && file.nOffset < to) {
        if (stop_.load(std::memory_order_relaxed)) {
          piece.failed = true;
          break;
        }
        piece.line_begin.push_back(piece.held.size());
        CompletePendingRecord(rb_);
        piece.completion_end.push_back(piece.held.size());
        line.assign(internal::AllTrimView(file.ReadLine()));
        AssembleLineInPlace(line, rb_, ald_);
        file.Skip();
        ++piece.lines;
      }
      piece.end = file.lEoF() ? file.nLen : file.nOffset;
    } catch (...) {
      piece.failed = true;
      rb_.aFields.clear();
    }
  }
  // The record of the last line goes to the run with the rest of the buffer.
  piece.tail.aFields.clear();
  piece.tail.SwapRecord(rb_);
}

}  // namespace trelvan
