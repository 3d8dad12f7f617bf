#include "platform/io/mapped_view.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "platform/io/host_file.h"

namespace platform::io {
namespace {

// Loads follow the file's bytes; once the file is shorter than the view
// they answer false, and again the bytes when it is long enough again.
TEST(MappedView, LoadsAnswerFalseWhileTheFileIsShorter) {
  suite_testing::TempDir dir;
  std::string bytes(64, '\0');
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<char>(i);
  suite_testing::WriteFile(dir / "F", bytes);
  File file(dir / "F", OpenMode::kReadWrite);
  MappedView view;
  ASSERT_TRUE(view.Map(file.fd(), 32));
  unsigned char got[16];
  ASSERT_TRUE(view.Load(16, got, 2));
  EXPECT_EQ(std::memcmp(got, bytes.data() + 16, 16), 0);
  file.WriteAt(24, "\x77");
  ASSERT_TRUE(view.Load(24, got, 1));
  EXPECT_EQ(got[0], 0x77);
  file.Truncate(0);
  EXPECT_FALSE(view.Load(16, got, 2));
  file.WriteAt(0, bytes);
  ASSERT_TRUE(view.Load(16, got, 2));
  EXPECT_EQ(std::memcmp(got, bytes.data() + 16, 16), 0);
  EXPECT_FALSE(view.Load(32, got, 1));  // beyond the view
  MappedView short_file;
  file.Truncate(8);
  EXPECT_FALSE(short_file.Map(file.fd(), 32));
}

// The guard takes only its own loads: any other bus error still goes to
// the action in place before the guard (the default: the process ends by
// the signal; a sanitizer's handler: it ends with its report).
TEST(MappedView, OtherBusErrorsStillEndTheProcess) {
  suite_testing::TempDir dir;
  suite_testing::WriteFile(dir / "F", std::string(4096, 'x'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    File file(dir / "F", OpenMode::kReadWrite);
    MappedView view;
    if (!view.Map(file.fd(), 32)) ::_exit(2);
    void* plain = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file.fd(), 0);
    if (plain == MAP_FAILED) ::_exit(3);
    file.Truncate(0);
    unsigned char got[8];
    if (view.Load(0, got, 1)) ::_exit(4);
    const volatile char* p = static_cast<const volatile char*>(plain);
    ::_exit(p[0] == 'x' ? 5 : 6);  // must not come back from the load
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGBUS);
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WEXITSTATUS(status) == 1 || WEXITSTATUS(status) > 6) << "exit status " << WEXITSTATUS(status);
  }
}

}  // namespace
}  // namespace platform::io
