#include "fileio/tfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/fs.h"
#include "runtime/fs_sys.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

constexpr int kModeReadWrite = 2;
constexpr int kModeExclusiveUse = 16;  // accepted, not enforced
constexpr int kOpenCreate = 256;
constexpr int kOpenFailIfExists = 1024;
constexpr std::string_view kTempEnding = ".#$#";
constexpr int kDirectionBackward = 1;
constexpr int kCaseUpper = 1;
constexpr int kCaseLower = 2;

std::string ConvertCase(std::string block, int nCase) {
  if (nCase == kCaseUpper) return UPPER(block);
  if (nCase == kCaseLower) return LOWER(block);
  return block;
}

}  // namespace

std::string NOEXT(std::string_view cName) {
  const long long dot = AT(".", cName);
  return ALLTRIM(dot > 0 ? LEFT(cName, dot - 1) : std::string(cName));
}

TFile::~TFile() {
  if (hFile > 0) FCLOSE(hFile);
}

// ---- I/O ----

long long TFile::Tell() { return AheadValid() ? ahead_pos_ : FSEEK(hFile, 0, 1); }

long long TFile::SeekTo(long long pos, int origin) {
  if (AheadValid()) {
    // A move inside the buffered bytes needs no system call.
    if (origin == 0 || origin == 1) {
      const long long target = origin == 0 ? pos : ahead_pos_ + pos;
      if (target >= ahead_start_ && target <= AheadEnd()) {
        ahead_pos_ = target;
        return target;
      }
    }
    SyncHandle();
  }
  return FSEEK(hFile, pos, origin);
}

void TFile::SyncHandle() {
  if (AheadValid()) FSEEK(hFile, ahead_pos_, 0);
  DropAhead();
}

void TFile::DropAhead() {
  ahead_fd_ = -1;
  ++ahead_generation_;
}

bool TFile::Refill() {
  const long long pos = Tell();
  ++ahead_generation_;
  if (hFile < 0) {
    ahead_fd_ = -1;
    return false;
  }
  if (!ahead_) ahead_ = std::make_unique<char[]>(static_cast<size_t>(kReadAhead));
  // Buffered bytes from the position on stay; the handle stands behind them.
  long long kept = 0;
  if (AheadValid()) {
    kept = AheadEnd() - pos;
    std::memmove(ahead_.get(), ahead_.get() + (pos - ahead_start_), static_cast<size_t>(kept));
  }
  ahead_fd_ = hFile;
  ahead_start_ = pos;
  ahead_pos_ = pos;
  ahead_len_ = kept;
  while (ahead_len_ < kReadAhead) {
    ssize_t n;
    do {
      n = Sys().read(hFile, ahead_.get() + ahead_len_, static_cast<size_t>(kReadAhead - ahead_len_));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (n == 0) break;
    ahead_len_ += n;
  }
  return true;
}

bool TFile::ReadBlock(long long n, std::string& out) {
  out.clear();
  bool ok = true;
  while (static_cast<long long>(out.size()) < n) {
    if (!AheadValid() || ahead_pos_ == AheadEnd()) {
      if (!ok) break;
      ok = Refill();
      if (!AheadValid() || ahead_pos_ == AheadEnd()) break;
    }
    const long long take =
        std::min(n - static_cast<long long>(out.size()), AheadEnd() - ahead_pos_);
    out.append(ahead_.get() + (ahead_pos_ - ahead_start_), static_cast<size_t>(take));
    ahead_pos_ += take;
  }
  return ok;
}

std::string_view TFile::PeekBlock(long long n) {
  n = std::min(n, kReadAhead);
  if (n <= 0) return {};
  if (!AheadValid() || AheadEnd() - ahead_pos_ < n) Refill();
  if (!AheadValid()) return {};
  return {ahead_.get() + (ahead_pos_ - ahead_start_),
          static_cast<size_t>(std::min(n, AheadEnd() - ahead_pos_))};
}

long long TFile::WriteBytes(std::string_view bytes) {
  SyncHandle();
  long long total = 0;
  while (!bytes.empty()) {
    const long long n = FWRITE(hFile, bytes);
    if (n <= 0) break;
    total += n;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return total;
}

// ---- opening and closing ----

TFile& TFile::New(std::string_view name, std::optional<int> mode) {
  DropAhead();
  cName = std::string(name);
  // NameExists as well: FILE refuses names of 256 bytes and more, and
  // creating such a file anew would empty it.
  if (FILE(cName) || NameExists(cName)) {
    nMode = mode.value_or(kModeReadWrite);
    hFile = FOPEN(cName, nMode);
    nLen = SeekTo(0, 2);
    SeekTo(0);
  } else {
    nMode = mode.value_or(0);
    hFile = FCREATE(cName, nMode);
    nLen = 0;
  }
  nBufferLen = 2048;
  return *this;
}

void TFile::Create(std::string_view name, std::optional<int> mode) {
  FERASE(name);
  New(name, mode);
}

bool TFile::Open() { return hFile > 0; }

void TFile::Close() {
  DropAhead();
  FCLOSE(hFile);
  hFile = 0;
}

void TFile::End() { Close(); }

// ---- positioning ----

Value TFile::Skip(long long nBytes) { return Value(SeekTo(nBytes, 1)); }

Value TFile::GoTo(long long nPos) { return Value(SeekTo(nPos)); }

Value TFile::GoTop() { return Value(SeekTo(0)); }

Value TFile::GoBottom() {
  nLen = SeekTo(0, 2);
  return Value(nLen);
}

bool TFile::lEoF() { return Tell() >= nLen; }

bool TFile::lBoF() { return Tell() == 0; }

long long TFile::nRecNo() { return Tell(); }

// ---- reading and writing ----

int TFile::nGetByte() {
  std::string byte;
  ReadBlock(1, byte);
  return byte.empty() ? -1 : static_cast<unsigned char>(byte[0]);
}

int TFile::nGetWord() {
  std::string word;
  ReadBlock(2, word);
  return word.size() < 2 ? -1 : BIN2I(word);
}

std::string TFile::cGetStr(long long nBytes) {
  std::string bytes;
  ReadBlock(nBytes, bytes);
  return bytes;
}

long long TFile::PutByte(long long nByte) { return WriteBytes(CHR(nByte)); }

long long TFile::PutWord(long long nWord) { return WriteBytes(I2BIN(nWord)); }

long long TFile::PutStr(std::string_view cText) { return WriteBytes(cText); }

long long TFile::AppByte(long long nByte) {
  SeekTo(0, 2);
  PutByte(nByte);
  const long long before = nLen;
  nLen += 1;
  return before;
}

long long TFile::AppWord(long long nWord) {
  SeekTo(0, 2);
  PutWord(nWord);
  nLen += 2;
  return nLen;
}

long long TFile::AppStr(std::string_view cText) {
  SeekTo(0, 2);
  PutStr(cText);
  nLen += static_cast<long long>(cText.size());
  return nLen;
}

// ---- counting and searching ----

// Count for long search texts: nBufferLen blocks with the unscanned tail of
// the previous block carried over.
long long TFile::CountInBlocks(std::string_view cSearch) {
  long long count = 0;
  std::string carry;  // unscanned tail of the previous block
  while (!lEoF()) {
    const std::string block = cGetStr(nBufferLen);
    if (block.empty()) break;
    const std::string scan = carry + block;
    size_t resume = 0;
    for (size_t at; (at = scan.find(cSearch, resume)) != std::string::npos;) {
      ++count;
      resume = at + cSearch.size();
    }
    // An occurrence that starts in this block may end in the next one.
    const size_t tail = cSearch.size() - 1;
    const size_t keep_from = std::max(resume, scan.size() > tail ? scan.size() - tail : 0);
    carry = scan.substr(keep_from);
  }
  return count;
}

long long TFile::Count(std::string_view cSearch) {
  if (cSearch.empty() || nLen == 0) return 0;
  const long long kept = Tell();
  SeekTo(0);
  long long count = 0;
  const long long len = static_cast<long long>(cSearch.size());
  if (len > kReadAhead / 2) {
    count = CountInBlocks(cSearch);
    SeekTo(kept);
    return count;
  }
  // The bytes up to nLen are scanned in the read-ahead buffer; the next
  // window starts behind the last occurrence found, or LEN(cSearch) - 1
  // bytes before the end of this one, so that an occurrence across the
  // boundary is found once.
  while (!lEoF()) {
    const long long from = Tell();
    std::string_view window = PeekBlock(kReadAhead);
    if (window.empty()) break;
    const bool last = from + static_cast<long long>(window.size()) >= nLen;
    if (last) window = window.substr(0, static_cast<size_t>(nLen - from));
    size_t resume = 0;
    for (size_t at; (at = window.find(cSearch, resume)) != std::string_view::npos;) {
      ++count;
      resume = at + cSearch.size();
    }
    if (last || static_cast<long long>(window.size()) < kReadAhead) break;
    const long long next = std::max(static_cast<long long>(resume),
                                    static_cast<long long>(window.size()) - len + 1);
    SeekTo(from + std::max(next, 1LL));
  }
  SeekTo(kept);
  return count;
}

bool TFile::Seek(std::string_view cSearch, int nDirection, int nCase) {
  const long long start = Tell();
  const long long len = static_cast<long long>(cSearch.size());
  if (nDirection == kDirectionBackward) {
    long long width = nBufferLen;
    for (;;) {
      const long long end = Tell();
      width = std::min(width, end);
      const long long from = end - width;
      SeekTo(from);
      const long long k = RAT(cSearch, ConvertCase(cGetStr(width), nCase));
      if (k > 0) {
        SeekTo(from + k - 1);
        return true;
      }
      if (width < nBufferLen) break;
      // The next window ends len bytes into this one; it must end earlier
      // than this one did, or the search would not move.
      SeekTo(std::min(from + len, end - 1));
    }
  } else if (nCase != kCaseUpper && nCase != kCaseLower && len <= nBufferLen) {
    // Without case conversion the search runs in the read-ahead buffer; the
    // first occurrence is the same as with nBufferLen blocks.
    for (;;) {
      const long long from = Tell();
      const std::string_view window = PeekBlock(kReadAhead);
      const size_t k = window.find(cSearch);
      if (k != std::string_view::npos) {
        SeekTo(from + static_cast<long long>(k));
        return true;
      }
      if (static_cast<long long>(window.size()) < kReadAhead) break;
      SeekTo(from + kReadAhead - len + 1);
    }
  } else {
    for (;;) {
      const long long from = Tell();
      const std::string block = ConvertCase(cGetStr(nBufferLen), nCase);
      const long long k = AT(cSearch, block);
      if (k > 0) {
        SeekTo(from + k - 1);
        return true;
      }
      if (static_cast<long long>(block.size()) < nBufferLen) break;
      // Overlap by len bytes so that an occurrence across the boundary is
      // found; always move on by at least one byte.
      SeekTo(std::max(from + nBufferLen - len, from + 1));
    }
  }
  SeekTo(start);
  return false;
}

// ---- inserting and deleting ----

std::string TFile::TempName() const {
  std::string name = cName;
  std::replace(name.begin(), name.end(), '\\', '/');
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, base) + NOEXT(name.substr(base)) + std::string(kTempEnding);
}

bool TFile::CopyTo(int fd, long long from, long long to) {
  SeekTo(from);
  long long pos = from;
  std::string block;
  while (to < 0 || pos < to) {
    const long long want = to < 0 ? nBufferLen : std::min(nBufferLen, to - pos);
    if (!ReadBlock(want, block)) return false;
    if (block.empty()) break;
    std::string_view rest = block;
    while (!rest.empty()) {
      const long long n = FWRITE(fd, rest);
      if (n <= 0) return false;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    pos += static_cast<long long>(block.size());
  }
  return true;
}

bool TFile::Rewrite(long long pos, long long skip, long long blanks) {
  const std::string temp = TempName();
  // Exclusive creation: a file or link planted under the temporary name is
  // never followed or emptied.
  const int fd = FOPEN(temp, kModeReadWrite + kOpenCreate + kOpenFailIfExists);
  if (fd < 0) return false;
  bool ok = CopyTo(fd, 0, pos);
  for (std::string rest(static_cast<size_t>(blanks), ' '); ok && !rest.empty();) {
    const long long n = FWRITE(fd, rest);
    ok = n > 0;
    if (ok) rest.erase(0, static_cast<size_t>(n));
  }
  ok = ok && CopyTo(fd, pos + skip, -1) && Sys().fsync(fd) == 0;
  // rename replaces the file in one step: its name holds the old content
  // until then and the new content afterwards.
  ok = ok && FRENAME(temp, cName) == 0;
  if (!ok) {
    FCLOSE(fd);
    FERASE(temp);
    SeekTo(pos);
    return false;
  }
  // The temporary file's handle, opened for reading and writing, now reads
  // the file under its name.
  DropAhead();
  FCLOSE(hFile);
  hFile = fd;
  nMode = kModeReadWrite + kModeExclusiveUse;
  return true;
}

bool TFile::DelBytes(long long nBytes) {
  if (nBytes <= 0) return false;
  const long long pos = Tell();
  const long long old_len = nLen;
  if (!Rewrite(pos, nBytes, 0)) return false;
  nLen = SeekTo(0, 2);
  // The line file deletes a line with the two-byte line end before it:
  // P + 2 is then the start of the line that followed.
  if (pos + 1 < old_len) SeekTo(pos + 2);
  return true;
}

bool TFile::InsBytes(long long nBytes) {
  if (nBytes <= 0) return false;
  const long long pos = Tell();
  if (lEoF()) {
    // Appended in place. A file open for reading only takes no bytes: that
    // is a failure, not an insertion, and a partial append is cut off again.
    const long long end = SeekTo(0, 2);
    const long long written = PutStr(std::string(static_cast<size_t>(nBytes), ' '));
    if (written != nBytes) {
      if (written > 0) {
        SeekTo(end);
        SyncHandle();
        FWRITE(hFile, "", 0);
      }
      SeekTo(pos);
      return false;
    }
    nLen += nBytes;
    SeekTo(end);
    return true;
  }
  if (!Rewrite(pos, 0, nBytes)) return false;
  SeekTo(pos);
  nLen += nBytes;
  return true;
}

}  // namespace trelvan
