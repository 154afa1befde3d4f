/// @file
/// @brief Crystal: the cell with its derived Cartesian geometry, the symmetry
/// operations and the block and space-group names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/vec.h"

namespace zelka {

/// Degrees in a radian, to the precision every angle conversion uses.
inline constexpr float DegreesPerRadian = 57.2958f;

/// Largest number of general positions of any space group (F m -3 m).
inline constexpr int MaxSymOps = 192;
/// Length of the space-group symbol fields (without the terminator).
inline constexpr int SymbolFieldLength = 20;

using SymbolField = std::array<char, SymbolFieldLength + 1>;

/// A symbol field of 20 blanks and a terminator.
SymbolField BlankSymbolField();
/// The field's text without trailing blanks.
std::string TrimmedSymbol(const SymbolField& field);

/// a, b, c (Angstrom); alpha, beta, gamma (degrees).
using CellConstants = std::array<float, 6>;

/// One symmetry operation x' = R x + t.
struct SymOp {
  Mat3f rotation;     ///< whole numbers -1, 0, 1
  Vec3f translation;  ///< multiples of 1/12 in [0, 1)
};

/// The identity operation, which every list of operations starts with.
SymOp IdentityOp();

/// True when the six constants describe a cell with a positive volume.
bool IsCellUsable(const CellConstants& cell);

/// The Cartesian geometry of a cell, derived from its constants.
struct CellGeometry {
  std::array<float, 6> metric{};       ///< a, b, c, cos alpha, cos beta, cos gamma
  std::array<Vec3f, 4> corners{};      ///< Cartesian corners (0,0,0), (1,0,0), (0,1,0), (0,0,1)
  std::array<Vec3f, 3> faceNormals{};  ///< unit a x b, b x c, c x a
  float viewExtent = 0;                ///< length of the body diagonal
  /// False when the cell has a zero or non-finite length, or angles that
  /// enclose no volume; the other fields then hold a unit cube so that nothing
  /// is NaN.
  bool valid = true;
};

/// The geometry of the constants; a degenerate cell gives that of the unit cube
/// with valid false.
CellGeometry DeriveCellGeometry(const CellConstants& cell);

/// Cell volume in cubic Angstrom from the metric (the cosines held there).
float CellVolume(const CellGeometry& geometry);

/// The crystal as read: its cell (with the geometry derived whenever it is
/// set), its symmetry operations and names.
class Crystal {
 public:
  /// The unit cube with the identity operation.
  Crystal();

  const CellConstants& cell() const { return cell_; }
  const CellGeometry& geometry() const { return geometry_; }
  /// Sets the constants and derives their geometry. Returns true for a usable
  /// cell.
  bool SetCell(const CellConstants& cell);

  bool cellIsValid() const { return geometry_.valid; }
  float volume() const { return CellVolume(geometry_); }

  /// Number of symmetry operations (the identity first).
  int operationCount() const { return static_cast<int>(symOps.size()); }

  std::string dataName;  ///< characters after "data_", at most 25
  SymbolField spaceGroupHM = BlankSymbolField();
  SymbolField spaceGroupHall = BlankSymbolField();
  bool hasHMSymbol = false;   ///< the block named its group by an H-M symbol
  std::vector<SymOp> symOps;  ///< the identity first; never empty

 private:
  CellConstants cell_{1, 1, 1, 90, 90, 90};
  CellGeometry geometry_;
};

}  // namespace zelka
