// Inputs read whole from files, pipes and gzip streams, and the reasons for
// those that cannot be read.
#include "files/input_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zelka {
namespace {

namespace fs = std::filesystem;

// The process id keeps names from clashing between runs that share TempDir.
std::string Temp(const std::string& name) {
  return ::testing::TempDir() + "zelka_input_" + std::to_string(::getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One gzip member holding `text`, as gzip(1) writes it.
std::string Gzip(const std::string& text) {
  // windowBits 15 + 16 makes zlib write a gzip header and trailer instead of a zlib wrapper. The
  // output is sized from deflateBound, plus room for the header, so one Z_FINISH call completes
  // the member. It is then cut to total_out.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const std::string Cif = "data_x\n_cell_length_a 5.0\n";

TEST(InputBytes, FilesAndGzipMembersReadWhole) {
  const std::string plain = Temp("plain.cif"), packed = Temp("packed.cif.gz"),
                    two = Temp("two.gz"), named = Temp("gzip_without_suffix");
  WriteBytes(plain, Cif);
  WriteBytes(packed, Gzip(Cif));
  // Concatenated members must be inflated one after another and their texts joined.
  WriteBytes(two, Gzip("data_a\n") + Gzip("data_b\n"));  // cat a.gz b.gz
  // A file without a .gz suffix is still inflated, judged by its leading bytes.
  WriteBytes(named, Gzip(Cif));                          // the signature counts, not the name
  for (const std::string& path : {plain, packed, named}) {
    const Result<std::string> bytes = ReadInputBytes(path, 1000);
    ASSERT_TRUE(bytes) << bytes.reason();
    EXPECT_EQ(*bytes, Cif);
  }
  const Result<std::string> both = ReadInputBytes(two, 1000);
  ASSERT_TRUE(both) << both.reason();
  EXPECT_EQ(*both, "data_a\ndata_b\n");
  for (const std::string& path : {plain, packed, two, named}) fs::remove(path);
}

TEST(InputBytes, PipesAreReadToTheirEnd) {
  const std::string fifo = Temp("fifo");
  // Mode 0600 keeps the fifo private to this user.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // More than one read's worth, gzip-compressed, as `<(gzip -c ...)` gives it.
  std::string text;
  // About 2.3 MB of text, which is far more than one read gives, yet well under the 1 << 28 byte
  // limit used below.
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\n";
  // Opening a fifo for writing blocks until a reader opens it, so the writer runs on its own
  // thread and is joined after the read.
  std::thread writer([&] { WriteBytes(fifo, Gzip(text)); });
  const Result<std::string> bytes = ReadInputBytes(fifo, 1u << 28);
  writer.join();
  ASSERT_TRUE(bytes) << bytes.reason();
  EXPECT_EQ(*bytes, text);
  fs::remove(fifo);
}

TEST(InputBytes, RefusalsNameTheInputAndTheReason) {
  const std::string empty = Temp("empty"), big = Temp("big"), cut = Temp("cut.gz"),
                    bomb = Temp("bomb.gz"), folder = Temp("folder");
  WriteBytes(empty, "");
  WriteBytes(big, std::string(2000, 'x'));
  const std::string packed = Gzip(Cif);
  WriteBytes(cut, packed.substr(0, packed.size() / 2));
  // 5000 spaces compress to a few bytes but inflate past the 1000-byte limit. Since the full
  // length is never reached, the reason says "more than".
  WriteBytes(bomb, Gzip(std::string(5000, ' ')));  // small packed, too long inflated
  fs::create_directory(folder);
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {empty, empty + ": file is empty"},
      {big, big + ": file is too long (2000 bytes; at most 1000)"},
      {cut, cut + ": is not a readable gzip file"},
      {bomb, bomb + ": file is too long (more than 1000 bytes)"},
      {folder, folder + ": cannot be read: it is a directory"},
      {Temp("absent"), Temp("absent") + ": cannot be read: No such file or directory"},
      {"/dev/null", "/dev/null: cannot be read: not a regular file or a pipe"},
      {"", "(no file name): cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::string> bytes = ReadInputBytes(c.path, 1000);
    ASSERT_FALSE(bytes);
    // rfind with position 0 tests that the reason begins with the expected text, leaving the rest
    // free for the system's wording.
    EXPECT_EQ(bytes.reason().rfind(c.says, 0), 0u) << bytes.reason();
  }
  for (const std::string& path : {empty, big, cut, bomb, folder}) fs::remove(path);
  // "-" is named as standard input in messages.
  EXPECT_EQ(InputName("-"), "(standard input)");
}

}  // namespace
}  // namespace zelka
