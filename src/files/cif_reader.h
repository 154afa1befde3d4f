/// @file
/// @brief CifReader: the text of one CIF file and the data read from one of its blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/atom_list.h"
#include "model/crystal.h"
#include "model/space_group.h"
#include "model/vec.h"

namespace zelka {

/// At most this many data blocks are indexed; a later "data_" belongs to the last.
inline constexpr int MaxCifBlocks = 100;
/// One block-chooser line: two digits, a blank, up to 25 name characters, a terminator.
inline constexpr int BlockListEntryLength = 30;
inline constexpr int MaxBlockNameLength = 25;

/// 8 pi squared: B = 8 pi^2 U.
inline constexpr float BToUDivisor = 78.95683f;

/// A purpose-made reader: it searches the text of one CIF for the tags it needs
/// and reads loop values as blank-separated tokens (quoted strings and
/// semicolon text fields count as one token each). Positions are byte offsets
/// into text; no read goes past the terminating zero byte or the current block.
struct CifReader {
  std::uint32_t textLength;  ///< the file's length plus 1
  std::vector<char> text;    ///< the file's bytes, tabs turned into blanks, then a zero byte
  std::array<int, MaxCifBlocks + 1> blockStart{};  ///< entry blockCount is textLength
  int blockCount = 0;
  int currentBlock = 0;
  std::array<std::array<char, BlockListEntryLength>, MaxCifBlocks> blockList;
  SymbolField hmText = BlankSymbolField();
  SymbolField hallText;  ///< "HALL" and the symbol from position 5
  std::array<float, 6> cell{};
  int symCount = 0;
  SymRotations symRotations{};
  SymTranslations symTranslations{};
  int atomCount = 0;
  std::vector<AtomSite> atoms;
  int reflectionCount = 0;
  std::vector<Vec3i> reflectionHkl;
  std::vector<float> fObs;    ///< empty when the block has no observed amplitudes
  std::vector<float> fCalc;   ///< empty when the block has no calculated amplitudes
  std::vector<float> phases;  ///< degrees as read; empty when absent
  unsigned char hasCell = 0;
  unsigned char hasSymmetry = 0;
  unsigned char hasHMTag = 0;
  unsigned char hasAtoms = 0;
  unsigned char hasReflections = 0;

  /// length: the file's length plus 1 (at least 1). The text is zero-filled.
  explicit CifReader(std::uint32_t length);

  /// Finds the data blocks; returns their number.
  int ScanBlocks();
  /// Position of name at the start of a token in whole lines of [from, to),
  /// skipping comment lines and text fields; -1 when absent.
  int FindTag(std::string_view name, int from, int to) const;
  /// The n characters at p equal the start of name, and p starts a token.
  bool MatchAt(std::string_view name, int n, int p) const;
  /// Counts consecutive tokens of one kind (tags or values) from `from`,
  /// at most limit (negative: no limit); stop receives where the walk ended.
  int CountTokens(int from, int to, bool wantTags, int limit, int& stop) const;
  /// Rows of the loop in the current block whose header holds tag; 0 when the
  /// tag is absent or not in a loop header. The outputs are set when rows > 0.
  int LocateLoopColumn(std::string_view tag, int& columns, int& tail, int& firstValue,
                       int& loopEnd) const;
  /// Reads block currentBlock. Called once.
  void ReadBlock();

  /// Name of block i as the chooser shows it (after the digits and the blank).
  std::string BlockName(int i) const;
  /// The chooser line of block i ("00 name").
  std::string BlockListEntry(int i) const;

  /// End of the token at p (a quoted string or a text field is one token).
  int TokenEnd(int p, int to) const;
  /// The value of the token at p: without its quotes, or a text field's content.
  std::string_view TokenValue(int p, int to) const;

 private:
  struct Loop;
  bool FindLoop(std::string_view anchorTag, Loop& loop) const;
  int ColumnIn(const Loop& loop, std::string_view tag) const;
  int SingleValueStart(int tagPos, std::size_t tagLength, int end) const;
  void ReadCell(int b0, int b1);
  void ReadSymbols(int b0, int b1);
  void ReadSymmetry();
  bool ReadSymopLoop(std::string_view tag);
  void ReadAtoms();
  void ReadAnisotropic();
  void ReadReflections();
};

}  // namespace zelka
