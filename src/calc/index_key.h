/// @file
/// @brief A reflection index as a hash-map key: three 64-bit integers, so that
/// sums and products of indices under the operations cannot overflow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelka {

using IndexKey = std::array<std::int64_t, 3>;

struct IndexKeyHash {
  std::size_t operator()(const IndexKey& v) const {
    std::uint64_t h = static_cast<std::uint64_t>(v[0]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(v[1]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(v[2]);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

}  // namespace zelka
