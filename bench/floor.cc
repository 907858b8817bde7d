// floor_copy: the least work any converter of export files must do. It reads
// an input file in large blocks, splits it at CR LF and at NUL, and writes
// every piece back followed by CR LF, buffered, to an output file. Its time
// is the floor against which the converter's time is measured.
//
//   floor_copy INPUT OUTPUT
//
// It prints nothing unless it fails (exit status 1). A CR that is not
// followed by LF is an ordinary byte, also when the two fall into different
// read blocks; a last line without CR LF is still written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace trelvan {
namespace {

constexpr size_t kBlock = 1 << 20;
constexpr std::string_view kCrLf = "\r\n";

class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) { buffer_.reserve(kBlock); }
  void Put(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    buffer_.append(bytes);
  }
  bool Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  int fd_;
  std::string buffer_;
  bool ok_ = true;
};

// Splits `text` at NUL and writes each piece with CR LF.
void PutFields(std::string_view text, Writer& out) {
  for (;;) {
    size_t nul = text.find('\0');
    out.Put(text.substr(0, nul));
    out.Put(kCrLf);
    if (nul == std::string_view::npos) return;
    text.remove_prefix(nul + 1);
  }
}

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "floor_copy: %s %s: %s\n", what, path, std::strerror(errno));
  return 1;
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_copy INPUT OUTPUT\n");
    return 2;
  }
  int in = ::open(argv[1], O_RDONLY);
  if (in < 0) return Fail("cannot open", argv[1]);
  int out_fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out_fd < 0) return Fail("cannot create", argv[2]);
  Writer out(out_fd);
  std::vector<char> block(kBlock);
  std::string carry;  // an unfinished line from the previous block
  for (;;) {
    ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail("cannot read", argv[1]);
    if (n == 0) break;
    std::string_view data(block.data(), static_cast<size_t>(n));
    if (!carry.empty()) {
      // Complete the carried line; its CR LF may straddle the blocks.
      if (carry.back() == '\r' && data.front() == '\n') {
        carry.pop_back();
        PutFields(carry, out);
        carry.clear();
        data.remove_prefix(1);
      } else {
        size_t end = data.find(kCrLf);
        if (end == std::string_view::npos) {
          carry.append(data);
          continue;
        }
        carry.append(data.substr(0, end));
        PutFields(carry, out);
        carry.clear();
        data.remove_prefix(end + 2);
      }
    }
    for (;;) {
      size_t end = data.find(kCrLf);
      if (end == std::string_view::npos) break;
      PutFields(data.substr(0, end), out);
      data.remove_prefix(end + 2);
    }
    carry.assign(data);
  }
  if (!carry.empty()) PutFields(carry, out);
  if (!out.Flush()) return Fail("cannot write", argv[2]);
  if (::close(out_fd) != 0) return Fail("cannot close", argv[2]);
  ::close(in);
  return 0;
}

}  // namespace
}  // namespace trelvan

int main(int argc, char** argv) { return trelvan::Main(argc, argv); }
