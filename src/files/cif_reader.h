/// @file
/// @brief CifReader: the text of one CIF file and the data read from one of its blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/atom_list.h"
#include "model/crystal.h"
#include "model/observed_intensities.h"
#include "model/result.h"
#include "model/space_group.h"
#include "model/vec.h"

namespace zelka {

/// At most this many data blocks are indexed; a later "data_" belongs to the last.
inline constexpr int MaxCifBlocks = 100;
/// One block-chooser line: two digits, a blank, up to 25 name characters, a terminator.
inline constexpr int BlockListEntryLength = 30;
inline constexpr int MaxBlockNameLength = 25;

/// Positions in the text are int offsets: a longer text is cut to this length.
inline constexpr std::size_t MaxCifTextLength = 2147483645;

/// 8 pi squared: B = 8 pi^2 U.
inline constexpr float BToUDivisor = 78.95683f;

/// A purpose-made reader: it searches the text of one CIF for the tags it needs
/// and reads loop values as blank-separated tokens (quoted strings and
/// semicolon text fields count as one token each). Each loop of a block is
/// walked once, however many of its columns are read. No read goes past the
/// end of the text or of the current block.
///
/// It refuses what it cannot read rather than guess: a number with characters
/// left over (a standard uncertainty such as "(4)" excepted), a loop it reads
/// whose values do not fill whole rows, an operation loop that names no
/// symmetry operation or does not generate a space group. What it repairs or
/// assumes is said in `warnings`.
struct CifReader {
  /// Takes the bytes of a CIF (tabs become blanks) and finds its data blocks.
  /// ReadCifFile refuses files longer than MaxCifTextLength. fileName names the
  /// file in failures and warnings.
  explicit CifReader(std::string_view bytes, std::string fileName = {});

  /// Reads block currentBlock; nothing of a block read before survives. A
  /// refusal names the file and line ("FILE:LINE: ...") and leaves the reader
  /// holding nothing of the block (no cell, symmetry, atoms or reflections).
  Status ReadBlock();

  /// Name of block i as the chooser shows it (after the digits and the blank).
  std::string BlockName(int i) const;
  /// The chooser line of block i ("00 name").
  std::string BlockListEntry(int i) const;

  std::string fileName;  ///< as given; failures say "CIF text" when empty
  int blockCount = 0;
  int currentBlock = 0;
  SymbolField hmText = BlankSymbolField();
  SymbolField hallText;  ///< "HALL" and the symbol from position 5
  std::string hallSymbol;  ///< the whole Hall symbol as written, without its quotes
  std::array<float, 6> cell{};
  int symCount = 0;
  SymRotations symRotations{};
  SymTranslations symTranslations{};
  int atomCount = 0;
  std::vector<AtomSite> atoms;
  std::vector<int> atomLines;  ///< the line of each atom's row, counted from 1
  int reflectionCount = 0;
  std::vector<Vec3i> reflectionHkl;
  std::vector<float> fObs;    ///< empty when the block has no observed amplitudes
  std::vector<float> fCalc;   ///< empty when the block has no calculated amplitudes
  std::vector<float> phases;  ///< degrees as read; empty when absent
  /// The loop is a refinement's listing (_shelx_refln_list_code 4 or 6) with
  /// Fobs^2 already on the absolute scale of its Fcalc.
  bool listingOnAbsoluteScale = false;
  /// The measured F^2 and their sigmas as read (negative ones too), when the
  /// loop gives them (_refln_F_squared_meas and _refln_F_squared_sigma, no
  /// _refln_F_meas): the data a refinement's instructions apply to.
  ObservedIntensities measuredIntensities;
  unsigned char hasCell = 0;
  unsigned char hasSymmetry = 0;
  unsigned char hasHMTag = 0;
  unsigned char hasAtoms = 0;
  unsigned char hasReflections = 0;
  /// What reading the block repaired or assumed, each naming the file and,
  /// where one is known, the line ("FILE:LINE: ...").
  std::vector<std::string> warnings;

 private:
  void Clear();

  std::vector<char> text_;  ///< the bytes, tabs turned into blanks, then a zero byte
  std::array<int, MaxCifBlocks + 1> blockStart_{};  ///< entry blockCount is the text's end
  std::array<std::array<char, BlockListEntryLength>, MaxCifBlocks> blockList_;
};

}  // namespace zelka
