#include "model/fourier_terms.h"

#include <cmath>

namespace zelka {

const std::array<float, CosineTableSize>& CosineTable() {
  static const std::array<float, CosineTableSize> table = [] {
    std::array<float, CosineTableSize> t{};
    for (int i = 0; i < CosineTableSize; ++i)
      t[i] = static_cast<float>(std::cos(i * 0.0061359228515625));
    return t;
  }();
  return table;
}

}  // namespace zelka
