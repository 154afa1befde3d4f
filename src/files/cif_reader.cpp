#include "files/cif_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "model/crystal.h"  // for IsCellUsable
#include "model/rounding.h"
#include "model/symop_text.h"

namespace zelka {

namespace {

/// Token separators; the zero byte that ends the text separates too.
bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

/// The CIF number at the start of s: optional sign, digits with an optional
/// point, optional exponent; what follows (a standard uncertainty such as
/// "(3)") is ignored. False for "?", "." and anything that is not a finite
/// number; out is then unchanged. Independent of the C locale.
bool ParseFloat(std::string_view s, float& out) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && s[j] >= '0' && s[j] <= '9') {
      while (j < n && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  // from_chars takes no leading '+'; the span is plain digits from here on.
  const char* first = s.data() + mantissa;
  const char* last = s.data() + i;
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last) return false;
  if (mantissa > 0 && s[0] == '-') value = -value;
  if (!std::isfinite(value) || std::fabs(value) > 3.0e38) return false;
  out = static_cast<float>(value);
  return true;
}

/// The integer at the start of s (optional sign, digits); "1.0" gives 1.
bool ParseInt(std::string_view s, int& out) {
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) i = 1;
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long long value = 0;
  const auto result = std::from_chars(s.data() + i, s.data() + s.size(), value);
  if (result.ec != std::errc() || result.ptr == s.data() + i) return false;
  if (i == 1 && s[0] == '-') value = -value;
  if (value < -2147483647LL || value > 2147483647LL) return false;
  out = static_cast<int>(value);
  return true;
}

/// Leading run of characters with codes 65 ("A") to 127, at most 5.
std::string TypeFromText(std::string_view s) {
  std::string type;
  for (char c : s) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 65 || code > 127 || type.size() >= MaxAtomLabel) break;
    type.push_back(c);
  }
  return type;
}

constexpr std::string_view UAnisoTags[6] = {"_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                                            "_atom_site_aniso_U_33", "_atom_site_aniso_U_12",
                                            "_atom_site_aniso_U_13", "_atom_site_aniso_U_23"};
constexpr std::string_view BAnisoTags[6] = {"_atom_site_aniso_B_11", "_atom_site_aniso_B_22",
                                            "_atom_site_aniso_B_33", "_atom_site_aniso_B_12",
                                            "_atom_site_aniso_B_13", "_atom_site_aniso_B_23"};

/// An operation as whole numbers: rotation entries and translation in twelfths.
struct IntOp {
  std::array<int, 9> r{};
  std::array<int, 3> t{};

  std::int64_t Key() const {
    std::int64_t key = 0;
    for (int v : r) key = key * 3 + (v + 1);
    for (int v : t) key = key * 12 + v;
    return key;
  }
};

IntOp ToIntOp(const SymOpValue& op) {
  IntOp out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.r[i * 3 + j] = RoundHalfAway(op.rotation[i][j]);
    out.t[i] = ((RoundHalfAway(op.translation[i] * 12) % 12) + 12) % 12;
  }
  return out;
}

IntOp Compose(const IntOp& a, const IntOp& b) {
  IntOp out;
  for (int i = 0; i < 3; ++i) {
    int t = a.t[i];
    for (int k = 0; k < 3; ++k) {
      t += a.r[i * 3 + k] * b.t[k];
      for (int j = 0; j < 3; ++j) out.r[i * 3 + j] += a.r[i * 3 + k] * b.r[k * 3 + j];
    }
    out.t[i] = ((t % 12) + 12) % 12;
  }
  return out;
}

/// True when the operations are distinct and every product of two of them is
/// among them (translations modulo whole cells): a list of a space group.
bool IsClosedGroup(const std::vector<SymOpValue>& ops) {
  std::vector<IntOp> ints;
  std::unordered_set<std::int64_t> keys;
  for (const auto& op : ops) {
    ints.push_back(ToIntOp(op));
    for (int v : ints.back().r)
      if (v < -1 || v > 1) return false;
    if (!keys.insert(ints.back().Key()).second) return false;
  }
  for (const auto& a : ints)
    for (const auto& b : ints) {
      const IntOp c = Compose(a, b);
      for (int v : c.r)
        if (v < -1 || v > 1) return false;
      if (!keys.count(c.Key())) return false;
    }
  return true;
}

bool IsIdentity(const SymOpValue& op) {
  for (int i = 0; i < 3; ++i) {
    if (op.translation[i] != 0) return false;
    for (int j = 0; j < 3; ++j)
      if (op.rotation[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  }
  return true;
}

/// "HALL" and 16 blanks: the Hall text before a symbol is copied in from position 5.
SymbolField EmptyHallField() {
  SymbolField field = BlankSymbolField();
  std::memcpy(field.data(), "HALL", 4);
  return field;
}

/// a = b = c and alpha = beta = gamma != 90: a rhombohedral lattice on its own axes.
bool IsRhombohedralCell(const std::array<float, 6>& cell) {
  auto same = [](float u, float v) {
    return std::fabs(u - v) <= 1e-4f * std::max(std::fabs(u), 1.0f);
  };
  return same(cell[0], cell[1]) && same(cell[1], cell[2]) && same(cell[3], cell[4]) &&
         same(cell[4], cell[5]) && !same(cell[3], 90);
}

}  // namespace

/// A loop of the current block with the start of every value, row by row.
struct CifReader::Loop {
  int rows = 0;
  int columns = 0;
  int anchorColumn = 0;
  int firstValue = 0;
  int loopEnd = 0;
  std::vector<int> tokens;  ///< rows * columns value starts

  int At(int row, int column) const {
    return tokens[static_cast<std::size_t>(row) * columns + column];
  }
};

CifReader::CifReader(std::uint32_t length)
    : textLength(length > 0 ? length : 1), text(textLength, '\0') {
  for (auto& entry : blockList) {
    entry.fill(' ');
    entry[BlockListEntryLength - 1] = '\0';
  }
  hallText = EmptyHallField();
}

bool CifReader::MatchAt(std::string_view name, int n, int p) const {
  if (n < 0 || static_cast<std::size_t>(n) > name.size() || p < 0) return false;
  if (static_cast<std::int64_t>(p) + n > static_cast<std::int64_t>(textLength)) return false;
  if (std::memcmp(text.data() + p, name.data(), static_cast<std::size_t>(n)) != 0) return false;
  return p == 0 || text[p - 1] == ' ' || text[p - 1] == '\n';
}

int CifReader::FindTag(std::string_view name, int from, int to) const {
  if (name.empty()) return -1;
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(textLength));
  const int n = static_cast<int>(name.size());
  bool insideTextField = false;
  int lineStart = from;
  // The stretch after the last line feed before `to` counts as a line too, so
  // that the last line of a file without a final line feed is searched.
  // memchr finds line ends and candidate first characters: a large file is
  // searched a few dozen times per block.
  const char* base = text.data();
  for (int p = from; p <= to;) {
    if (p < to) {
      const void* end = std::memchr(base + p, '\n', static_cast<std::size_t>(to - p));
      p = end == nullptr ? to : static_cast<int>(static_cast<const char*>(end) - base);
    }
    if (lineStart < p) {
      const char first = text[lineStart];
      if (first == ';') insideTextField = !insideTextField;
      if (first != '#' && !insideTextField) {
        for (int q = lineStart; q + n <= p; ++q) {
          const void* hit = std::memchr(base + q, name[0], static_cast<std::size_t>(p - n + 1 - q));
          if (hit == nullptr) break;
          q = static_cast<int>(static_cast<const char*>(hit) - base);
          if (MatchAt(name, n, q)) return q;
        }
      }
    }
    lineStart = p + 1;
    ++p;
  }
  return -1;
}

int CifReader::TokenEnd(int p, int to) const {
  to = std::min(to, static_cast<int>(textLength));
  if (p >= to) return to;
  const char c = text[p];
  if (c == '\'' || c == '"') {
    // Closed by the same quote followed by white space; a quote that is not
    // closed on its line makes a plain token.
    for (int q = p + 1; q < to && text[q] != '\n'; ++q)
      if (text[q] == c && (q + 1 >= to || IsSpace(text[q + 1]))) return q + 1;
  } else if (c == ';' && (p == 0 || text[p - 1] == '\n')) {
    for (int q = p + 1; q + 1 < to; ++q)
      if (text[q] == '\n' && text[q + 1] == ';') return q + 2;
    return to;
  }
  int q = p;
  while (q < to && !IsSpace(text[q])) ++q;
  return q;
}

std::string_view CifReader::TokenValue(int p, int to) const {
  const int end = TokenEnd(p, to);
  if (end <= p) return {};
  const char c = text[p];
  const char* data = text.data();
  if ((c == '\'' || c == '"') && end - p >= 2 && text[end - 1] == c)
    return {data + p + 1, static_cast<std::size_t>(end - p - 2)};
  if (c == ';' && (p == 0 || text[p - 1] == '\n')) {
    int last = end;
    if (end - p >= 2 && text[end - 1] == ';' && text[end - 2] == '\n') last = end - 2;
    if (last > p + 1 && text[last - 1] == '\r') --last;
    return {data + p + 1, static_cast<std::size_t>(std::max(last - p - 1, 0))};
  }
  return {data + p, static_cast<std::size_t>(end - p)};
}

int CifReader::CountTokens(int from, int to, bool wantTags, int limit, int& stop) const {
  to = std::min(to, static_cast<int>(textLength));
  int count = 0;
  int p = std::max(from, 0);
  while (p < to) {
    const char c = text[p];
    if (IsSpace(c)) {
      ++p;
      continue;
    }
    if (c == '#') {
      while (p < to && text[p] != '\n') ++p;
      continue;
    }
    const bool isTag = c == '_';
    if (isTag != wantTags || (limit >= 0 && count >= limit)) {
      stop = p;
      return count;
    }
    ++count;
    p = TokenEnd(p, to);
  }
  stop = to;
  return count;
}

int CifReader::LocateLoopColumn(std::string_view tag, int& columns, int& tail, int& firstValue,
                                int& loopEnd) const {
  if (currentBlock < 0 || currentBlock >= blockCount) return 0;
  const int b0 = blockStart[currentBlock];
  const int b1 = blockStart[currentBlock + 1];
  const int t = FindTag(tag, b0, b1);
  if (t < 0) return 0;
  int h = b0 + 5;
  bool afterLoop = false;
  int c = FindTag("loop_", h, b1);
  while (c != -1 && c < t) {
    h = c + 5;
    afterLoop = true;
    c = FindTag("loop_", h, b1);
  }
  // A tag with no "loop_" before it, or one that stands after the header of
  // the last loop, is a single item: no column.
  if (!afterLoop) return 0;
  const int end = c == -1 ? b1 - 1 : c;
  int valuesStart = 0;
  const int headerTags = CountTokens(h, b1, true, -1, valuesStart);
  if (headerTags == 0 || t >= valuesStart) return 0;
  int ignored = 0;
  const int tagsFromHere = CountTokens(t, b1, true, -1, ignored);
  const int values = CountTokens(valuesStart, end, false, -1, ignored);
  columns = headerTags;
  tail = tagsFromHere;
  firstValue = valuesStart;
  loopEnd = end;
  return values / headerTags;
}

bool CifReader::FindLoop(std::string_view anchorTag, Loop& loop) const {
  int tail = 0;
  loop.rows = LocateLoopColumn(anchorTag, loop.columns, tail, loop.firstValue, loop.loopEnd);
  if (loop.rows < 1) return false;
  loop.anchorColumn = loop.columns - tail;
  const std::size_t total = static_cast<std::size_t>(loop.rows) * loop.columns;
  loop.tokens.clear();
  loop.tokens.reserve(total);
  int p = loop.firstValue;
  while (loop.tokens.size() < total) {
    int start = p;
    CountTokens(p, loop.loopEnd, false, 0, start);
    if (start >= loop.loopEnd || text[start] == '_') break;
    loop.tokens.push_back(start);
    p = TokenEnd(start, loop.loopEnd);
  }
  // The value count said so; anything else means the loop changed under us.
  return loop.tokens.size() == total;
}

int CifReader::ColumnIn(const Loop& loop, std::string_view tag) const {
  int columns = 0, tail = 0, firstValue = 0, loopEnd = 0;
  if (LocateLoopColumn(tag, columns, tail, firstValue, loopEnd) < 1) return -1;
  // Only a column of the same loop has one value per row of it.
  if (firstValue != loop.firstValue || columns != loop.columns) return -1;
  const int index = columns - tail;
  return index >= 0 && index < columns ? index : -1;
}

int CifReader::SingleValueStart(int tagPos, std::size_t tagLength, int end) const {
  end = std::min(end, static_cast<int>(textLength));
  int q = tagPos + static_cast<int>(tagLength);
  while (q < end) {
    if (IsSpace(text[q])) {
      ++q;
    } else if (text[q] == '#') {
      while (q < end && text[q] != '\n') ++q;
    } else {
      return text[q] == '\0' ? -1 : q;
    }
  }
  return -1;
}

int CifReader::ScanBlocks() {
  int p = 0;
  int n = 0;
  const int length = static_cast<int>(textLength);
  while (n < MaxCifBlocks) {
    const int q = FindTag("data_", p, length);
    if (q < 0) break;
    blockStart[n] = q;
    auto& entry = blockList[n];
    entry[0] = static_cast<char>('0' + n / 10);
    entry[1] = static_cast<char>('0' + n % 10);
    entry[2] = ' ';
    int k = 3;
    for (int s = q + 5; s < length && k < 3 + MaxBlockNameLength; ++s) {
      const char c = text[s];
      if (c == '\r' || c == '\n' || c == '\0') break;
      entry[k++] = c;
    }
    // Blanks that end the line are not part of the name.
    while (k > 3 && entry[k - 1] == ' ') --k;
    entry[k] = '\0';
    ++n;
    p = q + 5;
  }
  blockStart[n] = length;
  blockCount = n;
  return n;
}

std::string CifReader::BlockListEntry(int i) const {
  if (i < 0 || i >= MaxCifBlocks) return {};
  const auto& entry = blockList[i];
  return std::string(entry.data(), strnlen(entry.data(), BlockListEntryLength));
}

std::string CifReader::BlockName(int i) const {
  const std::string entry = BlockListEntry(i);
  return entry.size() > 3 ? entry.substr(3) : std::string();
}

void CifReader::ReadCell(int b0, int b1) {
  static constexpr std::string_view tags[6] = {"_cell_length_a",   "_cell_length_b",
                                               "_cell_length_c",   "_cell_angle_alpha",
                                               "_cell_angle_beta", "_cell_angle_gamma"};
  for (int i = 0; i < 6; ++i) {
    const int p = FindTag(tags[i], b0, b1);
    if (p < 0) break;
    const int v = SingleValueStart(p, tags[i].size(), b1);
    if (v >= 0 && text[v] != '_') ParseFloat(TokenValue(v, b1), cell[i]);
  }
  bool plausible = cell[0] > 0 && cell[1] > 0 && cell[2] > 0;
  for (int i = 3; i < 6; ++i) plausible = plausible && cell[i] >= 5 && cell[i] <= 175;
  // Angles each within range can still enclose no volume (120, 120, 120).
  hasCell = plausible && IsCellUsable(cell);
}

void CifReader::ReadSymbols(int b0, int b1) {
  // The value follows its tag on the same line or after line breaks; leading
  // blanks and quotes are skipped.
  auto valueStart = [&](int tagPos, std::string_view tag) {
    int q = SingleValueStart(tagPos, tag.size(), b1);
    if (q < 0 || text[q] == '_') return -1;
    while (q < b1 && (text[q] == ' ' || text[q] == '\'' || text[q] == '"')) ++q;
    return q;
  };
  auto findEither = [&](std::string_view older, std::string_view newer) {
    const int p = FindTag(older, b0, b1);
    if (p >= 0) return std::make_pair(p, older);
    return std::make_pair(FindTag(newer, b0, b1), newer);
  };

  const auto [hm, hmTag] =
      findEither("_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt");
  if (hm >= 0) {
    hasHMTag = 1;
    int q = valueStart(hm, hmTag);
    for (int k = 0; q >= 0 && q < b1 && k < SymbolFieldLength; ++q, ++k) {
      const char c = text[q];
      if (c == '\r' || c == '\n' || c == '\'' || c == '"' || c == '\0') break;
      hmText[k] = c;
    }
  }

  const auto [hall, hallTag] =
      findEither("_symmetry_space_group_name_Hall", "_space_group_name_Hall");
  if (hall >= 0) {
    const int open = SingleValueStart(hall, hallTag.size(), b1);
    const bool doubleQuoted = open >= 0 && text[open] == '"';
    int q = valueStart(hall, hallTag);
    // A double quote is the double-prime axis of the Hall notation and is
    // kept, unless it closes a value that opened with one.
    for (int k = 5; q >= 0 && q < b1 && k < SymbolFieldLength; ++q, ++k) {
      const char c = text[q];
      if (c == '\r' || c == '\n' || c == '\'' || c == '\0') break;
      if (c == '"' && doubleQuoted && (q + 1 >= b1 || IsSpace(text[q + 1]))) break;
      hallText[k] = c;
    }
  }
}

bool CifReader::ReadSymopLoop(std::string_view tag) {
  Loop loop;
  if (!FindLoop(tag, loop) || loop.rows > MaxSymOps) return false;
  std::vector<SymOpValue> ops;
  for (int row = 0; row < loop.rows; ++row) {
    const auto op = ParseSymopTriplet(TokenValue(loop.At(row, loop.anchorColumn), loop.loopEnd));
    if (!op) return false;
    ops.push_back(*op);
  }
  const auto identity = std::find_if(ops.begin(), ops.end(), IsIdentity);
  if (identity == ops.end()) return false;
  std::rotate(ops.begin(), identity, identity + 1);
  if (!IsClosedGroup(ops)) return false;
  symCount = static_cast<int>(ops.size());
  for (int i = 0; i < symCount; ++i) {
    symRotations[i] = ops[i].rotation;
    symTranslations[i] = ops[i].translation;
  }
  hasSymmetry = 1;
  return true;
}

void CifReader::ReadSymmetry() {
  const int n = ExpandBlockSymmetry(hmText, hallText, symRotations, symTranslations);
  if (n >= 1) {
    symCount = n;
    hasSymmetry = 1;
    // An R symbol without a setting code is looked up on hexagonal axes; on a
    // rhombohedral cell its centring would triple every atom, so the
    // rhombohedral setting of the same symbol is taken instead.
    bool centred = false;
    for (int i = 1; i < n && !centred; ++i) centred = symRotations[i] == symRotations[0];
    if (hasCell && centred && IsRhombohedralCell(cell)) {
      SymRotations rotations{};
      SymTranslations translations{};
      const int r = ExpandSpaceGroup(TrimmedSymbol(hmText) + ":R", rotations, translations);
      if (r >= 1 && r < n) {
        symCount = r;
        symRotations = rotations;
        symTranslations = translations;
      }
    }
    return;
  }
  if (!ReadSymopLoop("_space_group_symop_operation_xyz"))
    ReadSymopLoop("_symmetry_equiv_pos_as_xyz");
}

void CifReader::ReadAtoms() {
  Loop loop;
  if (!FindLoop("_atom_site_label", loop)) return;
  atomCount = loop.rows;
  hasAtoms = 1;
  AtomSite initial;
  initial.multiplicity = 0;
  atoms.assign(static_cast<std::size_t>(atomCount), initial);
  auto value = [&](int row, int column) { return TokenValue(loop.At(row, column), loop.loopEnd); };

  for (int i = 0; i < atomCount; ++i)
    atoms[i].label = std::string(value(i, loop.anchorColumn).substr(0, MaxAtomLabel));

  const int cx = ColumnIn(loop, "_atom_site_fract_x");
  const int cy = ColumnIn(loop, "_atom_site_fract_y");
  const int cz = ColumnIn(loop, "_atom_site_fract_z");
  const int type = ColumnIn(loop, "_atom_site_type_symbol");
  const int mult = ColumnIn(loop, "_atom_site_symmetry_multiplicity");
  const int u = ColumnIn(loop, "_atom_site_U_iso_or_equiv");
  const int b = u < 0 ? ColumnIn(loop, "_atom_site_B_iso_or_equiv") : -1;
  const int occ = ColumnIn(loop, "_atom_site_occupancy");

  for (int i = 0; i < atomCount; ++i) {
    AtomSite& site = atoms[i];
    if (cx >= 0) ParseFloat(value(i, cx), site.x);
    if (cy >= 0) ParseFloat(value(i, cy), site.y);
    if (cz >= 0) ParseFloat(value(i, cz), site.z);
    // A type token without letters ("?") leaves the type to the label.
    if (type >= 0) site.typeSymbol = TypeFromText(value(i, type));
    if (site.typeSymbol.empty()) site.typeSymbol = TypeFromText(site.label);
    if (mult >= 0) ParseInt(value(i, mult), site.multiplicity);
    if (u >= 0) ParseFloat(value(i, u), site.uIso);
    // Only a B that was read is converted; an unknown one keeps the default U.
    float bIso = 0;
    if (b >= 0 && ParseFloat(value(i, b), bIso)) site.uIso = bIso / BToUDivisor;
    if (occ >= 0) ParseFloat(value(i, occ), site.occupancy);
  }
}

void CifReader::ReadAnisotropic() {
  Loop loop;
  if (!FindLoop("_atom_site_aniso_label", loop) || loop.rows > atomCount) return;
  // Each term by its own tag: writers order the six columns differently.
  std::array<int, 6> columns{};
  float divisor = 1;
  auto locate = [&](const std::string_view(&tags)[6]) {
    for (int k = 0; k < 6; ++k) {
      columns[k] = ColumnIn(loop, tags[k]);
      if (columns[k] < 0) return false;
    }
    return true;
  };
  if (!locate(UAnisoTags)) {
    if (!locate(BAnisoTags)) return;
    divisor = BToUDivisor;
  }
  // The last atom in list order with the label wins; the token is compared
  // with the label as stored (cut to 5 characters), so C1 never takes C10's row.
  std::unordered_map<std::string, int> byLabel;
  for (int i = 0; i < atomCount; ++i) byLabel[atoms[i].label] = i;

  for (int row = 0; row < loop.rows; ++row) {
    const std::string_view label =
        TokenValue(loop.At(row, loop.anchorColumn), loop.loopEnd).substr(0, MaxAtomLabel);
    const auto found = byLabel.find(std::string(label));
    if (found == byLabel.end()) continue;
    AtomSite& site = atoms[found->second];
    for (int k = 0; k < 6; ++k) {
      ParseFloat(TokenValue(loop.At(row, columns[k]), loop.loopEnd), site.uAniso[k]);
      site.uAniso[k] /= divisor;
    }
    site.anisotropic = 1;
    site.uIso = 0;
  }
}

void CifReader::ReadReflections() {
  Loop loop;
  if (!FindLoop("_refln_index_h", loop)) return;
  const int ck = ColumnIn(loop, "_refln_index_k");
  const int cl = ColumnIn(loop, "_refln_index_l");
  if (ck < 0 || cl < 0) return;  // indices without all three columns are no reflections
  reflectionCount = loop.rows;
  const auto n = static_cast<std::size_t>(reflectionCount);
  auto value = [&](int row, int column) { return TokenValue(loop.At(row, column), loop.loopEnd); };

  reflectionHkl.assign(n, Vec3i{0, 0, 0});
  const int hklColumns[3] = {loop.anchorColumn, ck, cl};
  for (int i = 0; i < reflectionCount; ++i)
    for (int r = 0; r < 3; ++r) ParseInt(value(i, hklColumns[r]), reflectionHkl[i][r]);

  // Amplitudes, or squared amplitudes when the amplitude column is absent.
  auto readAmplitudes = [&](std::string_view plainTag, std::string_view squaredTag,
                            std::vector<float>& out) {
    int column = ColumnIn(loop, plainTag);
    const bool squared = column < 0;
    if (squared) column = ColumnIn(loop, squaredTag);
    if (column < 0) return;
    out.assign(n, 0.0f);
    hasReflections = 1;
    for (int i = 0; i < reflectionCount; ++i) {
      float v = 0;
      ParseFloat(value(i, column), v);
      // A negative measured F squared (weak reflection) gives F = 0.
      out[i] = squared ? (v > 0 ? std::sqrt(v) : 0.0f) : v;
    }
  };
  readAmplitudes("_refln_F_meas", "_refln_F_squared_meas", fObs);
  readAmplitudes("_refln_F_calc", "_refln_F_squared_calc", fCalc);

  const int cp = ColumnIn(loop, "_refln_phase_calc");
  if (cp >= 0) {
    phases.assign(n, 0.0f);
    for (int i = 0; i < reflectionCount; ++i) ParseFloat(value(i, cp), phases[i]);
  }
}

void CifReader::ReadBlock() {
  // Nothing of a block read before survives into this one.
  hmText = BlankSymbolField();
  hallText = EmptyHallField();
  cell = {};
  symCount = 0;
  atomCount = 0;
  atoms.clear();
  reflectionCount = 0;
  reflectionHkl.clear();
  fObs.clear();
  fCalc.clear();
  phases.clear();
  hasCell = hasSymmetry = hasHMTag = hasAtoms = hasReflections = 0;
  if (currentBlock < 0 || currentBlock >= blockCount) return;
  const int b0 = blockStart[currentBlock];
  const int b1 = blockStart[currentBlock + 1];
  ReadCell(b0, b1);
  ReadSymbols(b0, b1);
  ReadSymmetry();
  ReadAtoms();
  if (hasAtoms) ReadAnisotropic();
  ReadReflections();
}

}  // namespace zelka
