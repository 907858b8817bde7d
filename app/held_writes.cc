/*
 * Holds a thread's log and output writes in one byte string, with a list giving where each text
 * lies, and later replays a range of them. HoldWrites points the thread at a HeldWrites for its
 * lifetime and restores the previous one, so holds nest. On replay each held record number is
 * rewritten in place before the text goes to XOUT or the output file.
 */
#include "app/held_writes.h"

#include "app/record.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "app/xout.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

thread_local HeldWrites* held_of_thread = nullptr;

}  // namespace

void HeldWrites::Log(std::string_view cMessage, std::optional<bool> lScreen,
                     std::string_view cLineEnd, HeldNumber number) {
  // Log and Output share bytes_ and store offsets, not pointers, so a text stays findable after
  // bytes_ grows.
  HeldWrite& write = writes_.emplace_back();
  write.lScreen = lScreen;
  write.begin = bytes_.size();
  write.size = cMessage.size();
  write.end_size = cLineEnd.size();
  write.number = number;
  bytes_.append(cMessage).append(cLineEnd);
}

void HeldWrites::Output(std::string_view text, HeldNumber number) {
  HeldWrite& write = writes_.emplace_back();
  write.output = true;
  write.begin = bytes_.size();
  write.size = text.size();
  write.number = number;
  bytes_.append(text);
}

void HeldWrites::Clear() {
  bytes_.clear();
  writes_.clear();
}

void HeldWrites::WriteOut(size_t from, size_t to, long base) {
  for (size_t i = from; i < to; ++i) {
    const HeldWrite& write = writes_[i];
    char* text = bytes_.data() + write.begin;
    const HeldNumber& n = write.number;
    // The digits are overwritten inside the held bytes, so each replay recomputes them from its
    // own base.
    if (n.relative >= 0) {
      PutRecordNumber(text + n.at, n.width, n.zeros, RecordNumberAfter(base, n.relative));
    }
    if (write.output) {
      NoteWriteResult(cOutFile, FileTransAppend(cOutFile, std::string_view(text, write.size)));
    } else {
      XOUT(std::string_view(text, write.size), write.lScreen,
           std::string_view(text + write.size, write.end_size));
    }
  }
}

HeldWrites* HeldWritesOfThread() { return held_of_thread; }

HoldWrites::HoldWrites(HeldWrites& held) : previous_(held_of_thread) {
  held_of_thread = &held;
}

HoldWrites::~HoldWrites() { held_of_thread = previous_; }

long RecordNumberAfter(long base, long relative) {
  return (base + relative) % kRecordNumberWrap;
}

void PutRecordNumber(char* field, size_t width, bool zeros, long nRecord) {
  // Fills from the right, e.g. nRecord 6, width 6, blanks: "     7"; digits beyond width are
  // dropped.
  long shown = nRecord + 1;
  for (size_t i = width; i > 0; --i) {
    field[i - 1] = shown > 0 ? static_cast<char>('0' + shown % 10) : (zeros ? '0' : ' ');
    shown /= 10;
  }
}

}  // namespace trelvan
