#include "fileio/ttxtfile.h"

#include <algorithm>
#include <cstdint>

#include "runtime/fs.h"

namespace trelvan {

namespace {

constexpr long long kDefaultMaxLineLength = 1024;

// The read count of a line: 16 bits wide, 0 meaning the default.
long long ReadCount(long long max_len) {
  return static_cast<uint16_t>(max_len == 0 ? kDefaultMaxLineLength : max_len);
}

// The length of the line at the start of `bytes`: up to its first CR LF, or
// all of it. A CR as the last byte does not end the line; its LF is unread.
size_t LineLength(std::string_view bytes) {
  const size_t at = bytes.find(kCrLf);
  return at == std::string_view::npos ? bytes.size() : at;
}

}  // namespace

bool LGETTEXTLINE(int nHandle, std::string& cLine, long long nMaxLen) {
  std::string buf(static_cast<size_t>(ReadCount(nMaxLen)), '\0');
  const long long got = std::max(FREAD(nHandle, buf, static_cast<long long>(buf.size())), 0LL);
  if (got == 0) {
    cLine.clear();
    return false;
  }
  buf.resize(static_cast<size_t>(got));
  const size_t len = LineLength(buf);
  cLine = buf.substr(0, len);
  if (len < buf.size()) FSEEK(nHandle, static_cast<long long>(len) - got + 2, 1);
  return true;
}

TTxtFile& TTxtFile::New(std::string_view name, std::optional<int> mode) {
  return New(name, mode, std::nullopt);
}

TTxtFile& TTxtFile::New(std::string_view name, std::optional<int> mode,
                        std::optional<std::string> end_line) {
  TFile::New(name, mode);
  if (hFile < 0) return *this;
  cEndLine = end_line.value_or(std::string(kCrLf));
  nMaxLineLength = kDefaultMaxLineLength;
  nLine = 1;
  nTLines = Count(cEndLine);
  nOffset = 0;
  ReadLine();
  return *this;
}

TTxtFile& TTxtFile::NewCounted(std::string_view name, int mode, long long line_ends) {
  TFile::New(name, mode);
  if (hFile < 0) return *this;
  cEndLine = std::string(kCrLf);
  nMaxLineLength = kDefaultMaxLineLength;
  nLine = 1;
  nTLines = line_ends;
  nOffset = 0;
  ReadLine();
  return *this;
}

long long TTxtFile::LineStartFrom(long long pos) {
  if (pos <= 0) return 0;
  const long long kept = Tell();
  const long long end_len = static_cast<long long>(cEndLine.size());
  SeekTo(std::max(pos - end_len, 0LL));
  const long long start = Seek(cEndLine) ? Tell() + end_len : nLen;
  SeekTo(kept);
  return start;
}

void TTxtFile::StartLineAt(long long start, long long line_no) {
  SeekTo(start);
  nOffset = start;
  nLine = line_no;
  LoadLine();
}

void TTxtFile::LoadLine() {
  // The bytes a read of the line count gives at the position, which does
  // not move; a failed read counts as none.
  const long long count = ReadCount(nMaxLineLength);
  const std::string_view bytes = PeekBlock(count);
  const long long pos = Tell();
  if (!LineKnownAt(pos) || known_.count != count) {
    const size_t len = LineLength(bytes);
    known_ = {AheadGeneration(), pos, count, len, len < bytes.size(), true};
  }
  cLine.assign(bytes.data(), known_.length);
}

bool TTxtFile::LineKnownAt(long long pos) const {
  return known_.valid && AheadValid() && known_.generation == AheadGeneration() &&
         known_.position == pos;
}

const std::string& TTxtFile::ReadLine() {
  LoadLine();
  return cLine;
}

const std::string& TTxtFile::ReadLn() { return ReadLine(); }

long long TTxtFile::RecCount() { return nTLines; }
long long TTxtFile::LastRec() { return nTLines; }
long long TTxtFile::RecNo() { return nLine; }
long long TTxtFile::nRecno() { return nLine; }
long long TTxtFile::nRecNo() { return nRecno(); }

Value TTxtFile::GoTop() {
  TFile::GoTop();
  nLine = 1;
  nOffset = 0;
  return Value(ReadLine());
}

Value TTxtFile::GoBottom() {
  TFile::GoBottom();
  nLine = nTLines;
  return Value(ReadLine());
}

bool TTxtFile::Advance() {
  if (lEoF()) return false;
  const long long pos = Tell();
  if (cEndLine == kCrLf && LineKnownAt(pos) && known_.ended) {
    // The line read here ended with the first CR LF after the position,
    // whatever count it was read with.
    SeekTo(pos + static_cast<long long>(known_.length));
  } else if (!Seek(cEndLine)) {
    TFile::GoBottom();
    return false;
  }
  TFile::Skip(static_cast<long long>(cEndLine.size()));
  nOffset = TFile::nRecNo();
  ++nLine;
  LoadLine();
  return true;
}

bool TTxtFile::Rewind() {
  if (!Seek(cEndLine, 1, 0)) {
    GoTop();
    return false;
  }
  // At the line end before the current line; the one before that ends the
  // line before the previous one, or there is none and the previous line is
  // line 1.
  if (Seek(cEndLine, 1, 0)) {
    TFile::Skip(static_cast<long long>(cEndLine.size()));
  } else {
    GoTop();
  }
  nLine = std::max(1LL, nLine - 1);
  nOffset = TFile::nRecNo();
  LoadLine();
  return true;
}

Value TTxtFile::Skip(long long nLines) {
  for (long long i = 0; i < nLines && Advance(); ++i) {
  }
  for (long long i = 0; i < -nLines && Rewind(); ++i) {
  }
  return Value(true);
}

Value TTxtFile::GoTo(long long nLineNo) {
  while (nLineNo < nLine) {
    const long long before = nLine;
    Skip(-1);
    if (nLine == before) break;
  }
  while (nLineNo > nLine) {
    const long long before = nLine;
    Skip(1);
    if (nLine == before) break;
  }
  return Value();
}

void TTxtFile::Add(std::string_view cText) {
  TFile::GoBottom();
  const std::string text =
      nLen == 0 ? std::string(cText) : cEndLine + std::string(cText);
  nLen += PutStr(text);
  ++nTLines;
  nLine = nTLines;
}

void TTxtFile::AppendLn(std::string_view cText) { Add(cText); }

void TTxtFile::InsLine(std::string_view cText) {
  ReadLine();
  const std::string text = std::string(cText) + cEndLine;
  const long long len = static_cast<long long>(text.size());
  if (!InsBytes(len)) return;
  PutStr(text);
  TFile::Skip(-len);
  ++nTLines;
}

void TTxtFile::DelLine() {
  ReadLine();
  long long len = static_cast<long long>(cLine.size());
  const bool after_first = nOffset > 1;
  if (after_first) TFile::Skip(-static_cast<long long>(cEndLine.size()));
  len += static_cast<long long>(cEndLine.size());
  if (!DelBytes(len)) return;
  --nTLines;
  nLine = std::max(1LL, nLine - 1);
  if (!after_first) TFile::GoTo(0);
}

void TTxtFile::RepLine(std::string_view cText) {
  DelLine();
  InsLine(cText);
}

}  // namespace trelvan
