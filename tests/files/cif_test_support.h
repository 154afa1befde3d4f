/// @file
/// @brief Readers made from inline CIF text or from files in the test data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "files/cif_loading.h"
#include "files/cif_reader.h"

namespace zelka {

/// A reader of text as ReadCifFile would make it (without the length limit).
inline std::unique_ptr<CifReader> ReaderFromText(const std::string& text) {
  return std::make_unique<CifReader>(text);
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

/// The bytes of a file; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Reads block `block` of a file in the test data; fails the test when refused.
inline std::unique_ptr<CifReader> ReadDataFile(const std::string& name, int block = 0) {
  auto loaded = ReadCifFile(DataPath(name));
  EXPECT_TRUE(loaded) << loaded.reason();
  if (!loaded) return nullptr;
  auto reader = std::make_unique<CifReader>(std::move(*loaded));
  reader->currentBlock = block;
  reader->ReadBlock();
  return reader;
}

}  // namespace zelka
