// Changes the working directory for the lifetime of the object and changes
// back afterwards, also when an assertion fails.
#ifndef TRELVAN_TESTS_SCOPED_CWD_H_
#define TRELVAN_TESTS_SCOPED_CWD_H_

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace trelvan::testing {

class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr || chdir(dir.c_str()) != 0) {
      std::perror("ScopedCwd");
      std::abort();
    }
    saved_ = buf;
  }
  ~ScopedCwd() {
    if (chdir(saved_.c_str()) != 0) std::perror("~ScopedCwd");
  }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::string saved_;
};

}  // namespace trelvan::testing

#endif  // TRELVAN_TESTS_SCOPED_CWD_H_
