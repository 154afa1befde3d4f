#include "files/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "writer_test_support.h"

namespace zelka {

using namespace writer_test;
namespace fs = std::filesystem;

namespace {

StreamWriter Text(const std::string& text) {
  return [text](std::ostream& out) {
    out << text;
    return true;
  };
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(SafeFileTest, CreatesAndReplacesKeepingPermissions) {
  ScratchFolder folder("safe_replace");
  const fs::path path = folder / "out.txt";
  ASSERT_TRUE(WriteFileSafely(path.string(), Text("first\r\n")));
  EXPECT_EQ(ReadWhole(path), "first\r\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(path), 0666 & ~mask);

  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileSafely(path.string(), Text("second")));
  EXPECT_EQ(ReadWhole(path), "second");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(SafeFileTest, AbandonedWriteLeavesTheOldFile) {
  ScratchFolder folder("safe_abandon");
  const fs::path path = folder / "out.txt";
  ASSERT_TRUE(WriteFileSafely(path.string(), Text("old")));
  std::string error;
  EXPECT_FALSE(WriteFileSafely(
      path.string(),
      [](std::ostream& out) {
        out << "half of the new";
        return false;
      },
      &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadWhole(path), "old");
  EXPECT_EQ(folder.EntryCount(), 1u);

  EXPECT_THROW(
      WriteFileSafely(path.string(), [](std::ostream&) -> bool { throw std::runtime_error("x"); }),
      std::runtime_error);
  EXPECT_EQ(ReadWhole(path), "old");
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(SafeFileTest, DiskWriteErrorLeavesTheOldFile) {
  // A file-size limit makes the system refuse writes past 4 kB, as a full disk would.
  ScratchFolder folder("safe_limit");
  const fs::path path = folder / "out.txt";
  ASSERT_TRUE(WriteFileSafely(path.string(), Text("old")));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string error;
  const bool written = WriteFileSafely(path.string(), Text(std::string(200000, 'x')), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_EQ(ReadWhole(path), "old");
  EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(SafeFileTest, UnwritablePlacesFail) {
  ScratchFolder folder("safe_places");
  std::string error;
  EXPECT_FALSE(WriteFileSafely((folder / "missing/out.txt").string(), Text("x"), &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_FALSE(WriteFileSafely(folder.path().string(), Text("x")));
  EXPECT_FALSE(WriteFileSafely("", Text("x")));
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(WriteFileSafely("/dev/full", Text("x"), &error));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  // Creating files in /proc is refused even to the superuser.
  if (fs::exists("/proc/self")) {
    EXPECT_FALSE(WriteFileSafely("/proc/zelka_out.txt", Text("x")));
  }
}

// The check ahead of writing agrees with the write, and changes nothing.
TEST(SafeFileTest, CanWriteFileForetellsTheWrite) {
  ScratchFolder folder("safe_foretell");
  const std::string existing = (folder / "old.txt").string();
  ASSERT_TRUE(WriteFileSafely(existing, Text("old")));
  const std::string places[] = {existing, (folder / "new.txt").string(), folder.path().string(),
                                (folder / "missing/out.txt").string(), "/proc/zelka_out.txt", "",
                                "/dev/null"};
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    std::string foretold, written;
    const bool can = CanWriteFile(place, &foretold);
    EXPECT_EQ(ReadWhole(existing), "old");
    EXPECT_FALSE(fs::exists(folder / "new.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    const bool wrote = WriteFileSafely(place, Text("new"), &written);
    EXPECT_EQ(can, wrote);
    if (!can) {
      EXPECT_EQ(foretold, written);
    }
    if (wrote && place == existing) {
      ASSERT_TRUE(WriteFileSafely(existing, Text("old")));
    }
    if (wrote && place != existing) fs::remove(folder / "new.txt");
  }
}

TEST(SafeFileTest, ReadOnlyFolderFails) {
  ScratchFolder folder("safe_locked");
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_FALSE(WriteFileSafely((locked / "out.txt").string(), Text("x")));
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST(SafeFileTest, DevicesAreWrittenInPlace) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  EXPECT_TRUE(WriteFileSafely("/dev/null", Text("discarded")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(SafeFileTest, LinkedFileIsReplacedAndTheLinkKept) {
  ScratchFolder folder("safe_link");
  const fs::path real = folder / "real.txt";
  const fs::path link = folder / "link.txt";
  ASSERT_TRUE(WriteFileSafely(real.string(), Text("old")));
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileSafely(link.string(), Text("new")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWhole(real), "new");
}

}  // namespace

}  // namespace zelka
