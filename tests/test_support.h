// Helpers shared by the tests: a temporary directory that is removed even
// when an assertion fails, whole-file reading and writing, and listing.
#ifndef TRELVAN_TESTS_TEST_SUPPORT_H_
#define TRELVAN_TESTS_TEST_SUPPORT_H_

#include <string>
#include <vector>

namespace trelvan::testing {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// The whole file as bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes `bytes` as the whole file; aborts the test program on failure.
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in directory `dir` but "." and "..", sorted.
std::vector<std::string> ListDir(const std::string& dir);

}  // namespace trelvan::testing

#endif  // TRELVAN_TESTS_TEST_SUPPORT_H_
