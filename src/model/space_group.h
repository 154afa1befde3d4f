/// @file
/// @brief The space-group service and the expansion of a symbol into operations.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/crystal.h"
#include "model/vec.h"

namespace zelka {

/// One representative operation: whole-number rotation and translation in twelfths.
struct SeitzMatrix {
  std::array<Vec3i, 3> rotation;  ///< row by row, entries -1, 0, 1
  Vec3i translation;              ///< twelfths of the cell edges
};

/// A group as the service returns it.
struct SpaceGroupInfo {
  std::vector<Vec3i> centrings;  ///< twelfths; the zero vector first
  std::vector<SeitzMatrix> representatives;  ///< identity first
  /// Centrosymmetric with the inversion at the origin; representatives then
  /// hold only the operations without it.
  bool centric = false;
};

/// The space-group service: an H-M symbol, number or "Hall ..." text (with the
/// optional prefixes "VolA", "VolI", "Vol1", "Hall"), or nothing when the text
/// is not understood. Each call stands alone.
std::optional<SpaceGroupInfo> LookUpSpaceGroup(std::string_view text);

using SymRotations = std::array<Mat3f, MaxSymOps>;
using SymTranslations = std::array<Vec3f, MaxSymOps>;

/// Flattens the group named by text into the full list of operations; returns
/// how many were written, or 0 (arrays untouched) when the text is not understood.
int ExpandSpaceGroup(std::string_view text, SymRotations& rotations, SymTranslations& translations);

/// The full list of operations of the group named by text (see
/// ExpandSpaceGroup); empty when the text is not understood.
std::vector<SymOp> SpaceGroupOperations(std::string_view text);

/// The first count entries of the arrays as a list of operations.
std::vector<SymOp> OperationList(const SymRotations& rotations, const SymTranslations& translations,
                                 int count);

/// A group of the symbol tables: its number and the symbols of its setting.
struct TabulatedGroup {
  int number = 0;    ///< 1 to 230
  std::string hm;    ///< with the setting code, e.g. "P n n n:2"
  std::string hall;  ///< e.g. "-P 2ab 2bc"
};

/// The tabulated setting whose operations are exactly these (translations
/// modulo whole cells, in any order); nothing for a setting the tables do not
/// list or a list that is not a group.
std::optional<TabulatedGroup> TabulatedGroupOf(const std::vector<SymOp>& ops);

/// The symmetry of a CIF block from its 20-character H-M text and its Hall text
/// ("HALL" followed by the symbol from position 5): H-M first, with the retry in
/// origin choice 2 when the first inversion is off the origin (which may change
/// the H-M text's last position), then Hall. Returns the number of operations,
/// 0 when neither text gives a group.
int ExpandBlockSymmetry(SymbolField& hmText, const SymbolField& hallText, SymRotations& rotations,
                        SymTranslations& translations);

}  // namespace zelka
