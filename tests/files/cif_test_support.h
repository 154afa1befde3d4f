/// @file
/// @brief Readers made from inline CIF text or from files in the test data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "files/cif_loading.h"
#include "files/cif_reader.h"

namespace zelka {

/// A reader holding text as ReadCifFile would fill it (without the length limit).
inline std::unique_ptr<CifReader> ReaderFromText(const std::string& text) {
  auto reader = std::make_unique<CifReader>(static_cast<std::uint32_t>(text.size() + 1));
  std::copy(text.begin(), text.end(), reader->text.begin());
  std::replace(reader->text.begin(), reader->text.end() - 1, '\t', ' ');
  reader->ScanBlocks();
  return reader;
}

/// The reader after ReadBlock of the given block.
inline std::unique_ptr<CifReader> ReadText(const std::string& text, int block = 0) {
  auto reader = ReaderFromText(text);
  reader->currentBlock = block;
  reader->ReadBlock();
  return reader;
}

/// A temporary file with the given bytes, removed when the object goes.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& bytes, const std::string& suffix = ".cif") {
    static int serial = 0;
    path = ::testing::TempDir() + "zelka_cif_" + std::to_string(::getpid()) + "_" +
           std::to_string(++serial) + suffix;
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path.c_str()); }
};

inline std::string DataPath(const std::string& name) {
  return std::string(ZELKA_TEST_DATA) + "/" + name;
}

/// Reads block `block` of a file in the test data; fails the test when refused.
inline std::unique_ptr<CifReader> ReadDataFile(const std::string& name, int block = 0) {
  auto reader = ReadCifFile(DataPath(name));
  EXPECT_TRUE(reader) << name;
  if (!reader) return reader;
  reader->currentBlock = block;
  reader->ReadBlock();
  return reader;
}

}  // namespace zelka
