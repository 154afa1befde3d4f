/// @file
/// @brief Shared pieces of the writer tests: a small structure and a stream that fails.
#pragma once

#include "model/space_group.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <streambuf>
#include <string>

#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

namespace writer_test {

/// Accepts `capacity` characters, then fails every write, like a full disk.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t capacity) : capacity_(capacity) {}
  const std::string& accepted() const { return accepted_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (accepted_.size() >= capacity_) return traits_type::eof();
    accepted_ += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t capacity_;
  std::string accepted_;
};

inline void SetSymbol(SymbolField& field, const char* symbol) {
  field = BlankSymbolField();
  std::memcpy(field.data(), symbol, std::strlen(symbol));
}

/// A monoclinic cell in P 1 21/c 1 named "test".
inline MapModel SmallModel() {
  MapModel model;
  model.crystal.dataName = "test";
  model.crystal.SetCell({7.5f, 10.2f, 9.1f, 90.0f, 105.3f, 90.0f});
  SetSymbol(model.crystal.spaceGroupHM, "P 1 21/c 1");
  model.crystal.spaceGroupHall = "-P 2ybc";
  model.crystal.hasHMSymbol = 1;
  model.crystal.symOps = SpaceGroupOperations("P 1 21/c 1");
  return model;
}

inline AtomSite Site(const char* label, const char* type, float x, float y, float z) {
  AtomSite site;
  site.label = label;
  site.typeSymbol = type;
  site.x = x;
  site.y = y;
  site.z = z;
  return site;
}

/// Fe1, isotropic with multiplicity 4, and O1, anisotropic at half occupancy.
inline AtomList SmallAtoms() {
  AtomList atoms;
  AtomSite fe = Site("Fe1", "Fe", 0.1f, 0.2f, 0.3f);
  fe.uIso = 0.015f;
  fe.uKnown = 1;
  fe.multiplicity = 4;
  AppendSite(atoms, fe);
  AtomSite o = Site("O1", "O", 0.25f, -0.125f, 0.5f);
  o.uIso = 0;
  o.uKnown = 1;
  o.occupancy = 0.5f;
  o.multiplicity = 4;
  o.anisotropic = 1;
  o.uAniso = {0.012f, 0.015f, 0.011f, 0.002f, -0.003f, 0.001f};
  AppendSite(atoms, o);
  return atoms;
}

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A fresh empty folder for one test, removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("zelka_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  /// Names of the entries in the folder, hidden ones included.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace writer_test

}  // namespace zelka
