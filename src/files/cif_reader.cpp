#include "files/cif_reader.h"
#include "files/cif_tag_spelling.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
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
    if (code < 65 || code > 127 || type.size() >= MaxTypeSymbol) break;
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


/// The text of a CIF (its bytes, then a zero byte) and the tokenizer over it.
/// Positions are byte offsets; `to` bounds every walk and is clamped to the text.
class CifText {
 public:
  CifText(const char* data, int length) : data_(data), length_(length) {}

  const char* data() const { return data_; }
  int length() const { return length_; }
  char operator[](int p) const { return data_[p]; }

  /// The n characters at p equal the start of name, and p starts a token.
  bool MatchAt(std::string_view name, int n, int p) const {
    if (n < 0 || static_cast<std::size_t>(n) > name.size() || p < 0) return false;
    if (static_cast<std::int64_t>(p) + n > static_cast<std::int64_t>(length_)) return false;
    if (std::memcmp(data_ + p, name.data(), static_cast<std::size_t>(n)) != 0) return false;
    return p == 0 || data_[p - 1] == ' ' || data_[p - 1] == '\n';
  }

  /// Position of name at the start of a token in whole lines of [from, to),
  /// skipping comment lines and text fields; -1 when absent.
  int FindTag(std::string_view name, int from, int to) const {
    if (name.empty()) return -1;
    int found = -1;
    ForEachSearchedLine(from, to, [&](int lineStart, int lineEnd) {
      const int n = static_cast<int>(name.size());
      for (int q = lineStart; q + n <= lineEnd; ++q) {
        const void* hit =
            std::memchr(data_ + q, name[0], static_cast<std::size_t>(lineEnd - n + 1 - q));
        if (hit == nullptr) break;
        q = static_cast<int>(static_cast<const char*>(hit) - data_);
        if (MatchAt(name, n, q)) {
          found = q;
          return false;
        }
      }
      return true;
    });
    return found;
  }

  /// Calls visit(lineStart, lineEnd) for each line of [from, to) that a tag
  /// search looks into: not a comment line, not inside a text field. The
  /// stretch after the last line feed counts as a line too, so that the last
  /// line of a file without a final line feed is searched. visit returns
  /// false to stop. memchr finds the line ends: a large file is walked fast.
  template <typename Visit>
  void ForEachSearchedLine(int from, int to, Visit visit) const {
    from = std::max(from, 0);
    to = std::min(to, length_);
    bool insideTextField = false;
    int lineStart = from;
    for (int p = from; p <= to;) {
      if (p < to) {
        const void* end = std::memchr(data_ + p, '\n', static_cast<std::size_t>(to - p));
        p = end == nullptr ? to : static_cast<int>(static_cast<const char*>(end) - data_);
      }
      if (lineStart < p) {
        const char first = data_[lineStart];
        if (first == ';') insideTextField = !insideTextField;
        if (first != '#' && !insideTextField && !visit(lineStart, p)) return;
      }
      lineStart = p + 1;
      ++p;
    }
  }

  /// End of the token at p (a quoted string or a text field is one token).
  int TokenEnd(int p, int to) const {
    to = std::min(to, length_);
    if (p >= to) return to;
    const char c = data_[p];
    if (c == '\'' || c == '"') {
      // Closed by the same quote followed by white space; a quote that is not
      // closed on its line makes a plain token.
      for (int q = p + 1; q < to && data_[q] != '\n'; ++q)
        if (data_[q] == c && (q + 1 >= to || IsSpace(data_[q + 1]))) return q + 1;
    } else if (c == ';' && (p == 0 || data_[p - 1] == '\n')) {
      for (int q = p + 1; q + 1 < to; ++q)
        if (data_[q] == '\n' && data_[q + 1] == ';') return q + 2;
      return to;
    }
    int q = p;
    while (q < to && !IsSpace(data_[q])) ++q;
    return q;
  }

  /// The value of the token at p: without its quotes, or a text field's content.
  std::string_view TokenValue(int p, int to) const {
    const int end = TokenEnd(p, to);
    if (end <= p) return {};
    const char c = data_[p];
    if ((c == '\'' || c == '"') && end - p >= 2 && data_[end - 1] == c)
      return {data_ + p + 1, static_cast<std::size_t>(end - p - 2)};
    if (c == ';' && (p == 0 || data_[p - 1] == '\n')) {
      int last = end;
      if (end - p >= 2 && data_[end - 1] == ';' && data_[end - 2] == '\n') last = end - 2;
      if (last > p + 1 && data_[last - 1] == '\r') --last;
      return {data_ + p + 1, static_cast<std::size_t>(std::max(last - p - 1, 0))};
    }
    return {data_ + p, static_cast<std::size_t>(end - p)};
  }

  /// Start of the next token at or after p, skipping blanks and comments; to
  /// when there is none before it.
  int NextToken(int p, int to) const {
    to = std::min(to, length_);
    p = std::max(p, 0);
    while (p < to) {
      if (IsSpace(data_[p])) {
        ++p;
      } else if (data_[p] == '#') {
        while (p < to && data_[p] != '\n') ++p;
      } else {
        return p;
      }
    }
    return to;
  }

  /// Counts consecutive tags from `from`; stop receives where the walk ended.
  int CountTags(int from, int to, int& stop) const {
    to = std::min(to, length_);
    int count = 0;
    for (int p = NextToken(from, to); p < to; p = NextToken(TokenEnd(p, to), to)) {
      if (data_[p] != '_') {
        stop = p;
        return count;
      }
      ++count;
    }
    stop = to;
    return count;
  }

  /// Where the value of a single item starts: the first token after the tag
  /// name (on its line or a later one); -1 when the text ends first.
  int SingleValueStart(int tagPos, std::size_t tagLength, int end) const {
    end = std::min(end, length_);
    const int q = NextToken(tagPos + static_cast<int>(tagLength), end);
    return q < end && data_[q] != '\0' ? q : -1;
  }

 private:
  const char* data_;
  int length_;
};

/// The values of one loop: the start of every value, row by row. Rows is the
/// number of whole rows; a partial last row is left out.
struct LoopValues {
  int rows = 0;
  int columns = 0;
  int firstValue = 0;
  int loopEnd = 0;
  std::vector<int> tokens;  ///< rows * columns value starts

  int At(int row, int column) const {
    return tokens[static_cast<std::size_t>(row) * columns + column];
  }
};

/// The tags and loops of one block [b0, b1), each found once: a walk over the
/// block records where tags and "loop_" keywords start, and a loop's values
/// are walked the first time one of its columns is asked for. Every column of
/// the loop is then found from its header alone.
///
/// A tag is the first token that starts with its name in a searched line
/// (see CifText::ForEachSearchedLine), so a longer tag with the name as its
/// start is taken too. A tag is a column when a "loop_" stands before it and
/// it lies in that loop's header (the run of tags after the "loop_"); the
/// loop's values run to the next "loop_" or the block's end.
class BlockIndex {
 public:
  BlockIndex(const CifText& text, int b0, int b1) : text_(text), b0_(b0), b1_(b1) {
    std::vector<int> loopWords;
    text_.ForEachSearchedLine(b0_, b1_, [&](int lineStart, int lineEnd) {
      Collect('_', lineStart, lineEnd, tagStarts_);
      Collect('l', lineStart, lineEnd, loopWords);
      return true;
    });
    ChainLoops(loopWords);
    headers_.assign(loopStarts_.size(), Header{});
    values_.resize(loopStarts_.size());
  }

  const CifText& text() const { return text_; }
  int begin() const { return b0_; }
  int end() const { return b1_; }

  /// Position of a tag (a name starting with "_") in the block; -1 when absent.
  int Find(std::string_view name) const {
    const auto n = static_cast<std::int64_t>(name.size());
    if (n == 0) return -1;
    for (int p : tagStarts_)
      if (p + n <= b1_ && text_.MatchAt(name, static_cast<int>(n), p)) return p;
    return -1;
  }

  /// The loop whose header holds anchorTag, with its values; null when the tag
  /// is absent, not in a loop header, or the loop has not one whole row.
  /// anchorColumn receives the tag's column.
  const LoopValues* FindLoop(std::string_view anchorTag, int& anchorColumn) {
    const Column column = Locate(anchorTag);
    if (column.loop < 0) return nullptr;
    const LoopValues& loop = ValuesOf(column.loop);
    // A column that counts back past the header's start (a tag named again in
    // a comment within the header) is no column.
    if (loop.rows < 1 || column.index < 0) return nullptr;
    anchorColumn = column.index;
    return &loop;
  }

  /// Column of tag in loop; -1 when the tag is absent or belongs elsewhere.
  int ColumnIn(const LoopValues& loop, std::string_view tag) {
    const Column column = Locate(tag);
    if (column.loop < 0) return -1;
    const Header& header = HeaderOf(column.loop);
    // Only a column of the same loop has one value per row of it. The same
    // header start and width with the same end is the same loop; another end
    // lies before the values, which leaves the tag's loop without rows.
    if (header.valuesStart != loop.firstValue || header.tags != loop.columns ||
        LoopEnd(column.loop) != loop.loopEnd)
      return -1;
    return column.index >= 0 && column.index < loop.columns ? column.index : -1;
  }

 private:
  struct Header {
    int tags = -1;  ///< -1: not yet walked
    int valuesStart = 0;
  };
  struct Column {
    int loop = -1;  ///< index into loopStarts_; -1: not a column
    int index = -1;
  };

  /// Records each token start in [lineStart, lineEnd) whose first byte is c.
  void Collect(char c, int lineStart, int lineEnd, std::vector<int>& starts) const {
    for (int q = lineStart; q < lineEnd; ++q) {
      const void* hit = std::memchr(text_.data() + q, c, static_cast<std::size_t>(lineEnd - q));
      if (hit == nullptr) return;
      q = static_cast<int>(static_cast<const char*>(hit) - text_.data());
      if (q == 0 || text_[q - 1] == ' ' || text_[q - 1] == '\n') starts.push_back(q);
    }
  }

  /// The "loop_" keywords as found one after the other: each search starts
  /// just after the keyword before (the first after "data_"). A search that
  /// starts on a "#" or ";" treats the rest of that line as a line of its own,
  /// which the walk of the whole block does not; from there on the searches
  /// are made one by one.
  void ChainLoops(const std::vector<int>& loopWords) {
    int from = b0_ + 5;
    auto next = loopWords.begin();
    for (;;) {
      const int length = text_.length();
      if (from < std::min(b1_, length) && (text_[from] == '#' || text_[from] == ';')) break;
      while (next != loopWords.end() && (*next < from || !text_.MatchAt("loop_", 5, *next) ||
                                         *next + 5 > b1_))
        ++next;
      if (next == loopWords.end()) return;
      loopStarts_.push_back(*next);
      from = *next + 5;
    }
    for (int c = text_.FindTag("loop_", from, b1_); c >= 0; c = text_.FindTag("loop_", from, b1_)) {
      loopStarts_.push_back(c);
      from = c + 5;
    }
  }

  /// The loop a tag's header entry belongs to and its column there.
  Column Locate(std::string_view tag) {
    const int t = Find(tag);
    if (t < 0) return {};
    // The last "loop_" before the tag; none: the tag is a single item.
    const auto after = std::lower_bound(loopStarts_.begin(), loopStarts_.end(), t);
    if (after == loopStarts_.begin()) return {};
    const int loop = static_cast<int>(after - loopStarts_.begin()) - 1;
    const Header& header = HeaderOf(loop);
    // A tag after the header (a single item after the loop's values) is no column.
    if (header.tags == 0 || t >= header.valuesStart) return {};
    int ignored = 0;
    return {loop, header.tags - text_.CountTags(t, b1_, ignored)};
  }

  const Header& HeaderOf(int loop) {
    Header& header = headers_[loop];
    if (header.tags < 0)
      header.tags = text_.CountTags(loopStarts_[loop] + 5, b1_, header.valuesStart);
    return header;
  }

  int LoopEnd(int loop) const {
    return loop + 1 < static_cast<int>(loopStarts_.size()) ? loopStarts_[loop + 1] : b1_ - 1;
  }

  /// The loop's values, walked once.
  const LoopValues& ValuesOf(int loop) {
    if (values_[loop]) return *values_[loop];
    const Header& header = HeaderOf(loop);
    auto values = std::make_unique<LoopValues>();
    values->columns = header.tags;
    values->firstValue = header.valuesStart;
    values->loopEnd = LoopEnd(loop);
    const int to = std::min(values->loopEnd, text_.length());
    for (int p = text_.NextToken(header.valuesStart, to); p < to && text_[p] != '_';
         p = text_.NextToken(text_.TokenEnd(p, to), to))
      values->tokens.push_back(p);
    values->rows = header.tags > 0 ? static_cast<int>(values->tokens.size()) / header.tags : 0;
    values->tokens.resize(static_cast<std::size_t>(values->rows) * values->columns);
    values_[loop] = std::move(values);
    return *values_[loop];
  }

  const CifText& text_;
  int b0_;
  int b1_;
  std::vector<int> tagStarts_;   ///< token starts beginning with "_", in text order
  std::vector<int> loopStarts_;  ///< the "loop_" keywords, in text order
  std::vector<Header> headers_;
  std::vector<std::unique_ptr<LoopValues>> values_;
};

void ReadCell(CifReader& r, const BlockIndex& block) {
  static constexpr std::string_view tags[6] = {"_cell_length_a",   "_cell_length_b",
                                               "_cell_length_c",   "_cell_angle_alpha",
                                               "_cell_angle_beta", "_cell_angle_gamma"};
  const CifText& text = block.text();
  const int b1 = block.end();
  for (int i = 0; i < 6; ++i) {
    const int p = block.Find(tags[i]);
    if (p < 0) break;
    const int v = text.SingleValueStart(p, tags[i].size(), b1);
    if (v >= 0 && text[v] != '_') ParseFloat(text.TokenValue(v, b1), r.cell[i]);
  }
  bool plausible = r.cell[0] > 0 && r.cell[1] > 0 && r.cell[2] > 0;
  for (int i = 3; i < 6; ++i) plausible = plausible && r.cell[i] >= 5 && r.cell[i] <= 175;
  // Angles each within range can still enclose no volume (120, 120, 120).
  r.hasCell = plausible && IsCellUsable(r.cell);
}

void ReadSymbols(CifReader& r, const BlockIndex& block) {
  const CifText& text = block.text();
  const int b1 = block.end();
  // The value follows its tag on the same line or after line breaks; leading
  // blanks and quotes are skipped.
  auto valueStart = [&](int tagPos, std::string_view tag) {
    int q = text.SingleValueStart(tagPos, tag.size(), b1);
    if (q < 0 || text[q] == '_') return -1;
    while (q < b1 && (text[q] == ' ' || text[q] == '\'' || text[q] == '"')) ++q;
    return q;
  };
  auto findEither = [&](std::string_view older, std::string_view newer) {
    const int p = block.Find(older);
    if (p >= 0) return std::make_pair(p, older);
    return std::make_pair(block.Find(newer), newer);
  };

  const auto [hm, hmTag] =
      findEither("_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt");
  if (hm >= 0) {
    r.hasHMTag = 1;
    int q = valueStart(hm, hmTag);
    for (int k = 0; q >= 0 && q < b1 && k < SymbolFieldLength; ++q, ++k) {
      const char c = text[q];
      if (c == '\r' || c == '\n' || c == '\'' || c == '"' || c == '\0') break;
      r.hmText[k] = c;
    }
  }

  const auto [hall, hallTag] =
      findEither("_symmetry_space_group_name_Hall", "_space_group_name_Hall");
  if (hall >= 0) {
    const int open = text.SingleValueStart(hall, hallTag.size(), b1);
    const bool doubleQuoted = open >= 0 && text[open] == '"';
    int q = valueStart(hall, hallTag);
    // A double quote is the double-prime axis of the Hall notation and is
    // kept, unless it closes a value that opened with one.
    // The field keeps the first 15 characters for the symbol table; the
    // symbol itself is kept whole.
    for (int k = 5; q >= 0 && q < b1; ++q, ++k) {
      const char c = text[q];
      if (c == '\r' || c == '\n' || c == '\'' || c == '\0') break;
      if (c == '"' && doubleQuoted && (q + 1 >= b1 || IsSpace(text[q + 1]))) break;
      if (k < SymbolFieldLength) r.hallText[k] = c;
      r.hallSymbol.push_back(c);
    }
    while (!r.hallSymbol.empty() && r.hallSymbol.back() == ' ') r.hallSymbol.pop_back();
  }
}

bool ReadSymopLoop(CifReader& r, BlockIndex& block, std::string_view tag) {
  int column = 0;
  const LoopValues* loop = block.FindLoop(tag, column);
  if (loop == nullptr || loop->rows > MaxSymOps) return false;
  std::vector<SymOpValue> ops;
  for (int row = 0; row < loop->rows; ++row) {
    const auto op =
        ParseSymopTriplet(block.text().TokenValue(loop->At(row, column), loop->loopEnd));
    if (!op) return false;
    ops.push_back(*op);
  }
  const auto identity = std::find_if(ops.begin(), ops.end(), IsIdentity);
  if (identity == ops.end()) return false;
  std::rotate(ops.begin(), identity, identity + 1);
  if (!IsClosedGroup(ops)) return false;
  r.symCount = static_cast<int>(ops.size());
  for (int i = 0; i < r.symCount; ++i) {
    r.symRotations[i] = ops[i].rotation;
    r.symTranslations[i] = ops[i].translation;
  }
  r.hasSymmetry = 1;
  return true;
}

void ReadSymmetry(CifReader& r, BlockIndex& block) {
  const int n = ExpandBlockSymmetry(r.hmText, r.hallText, r.symRotations, r.symTranslations);
  if (n >= 1) {
    r.symCount = n;
    r.hasSymmetry = 1;
    // An R symbol without a setting code is looked up on hexagonal axes; on a
    // rhombohedral cell its centring would triple every atom, so the
    // rhombohedral setting of the same symbol is taken instead.
    bool centred = false;
    for (int i = 1; i < n && !centred; ++i) centred = r.symRotations[i] == r.symRotations[0];
    if (r.hasCell && centred && IsRhombohedralCell(r.cell)) {
      SymRotations rotations{};
      SymTranslations translations{};
      const int k = ExpandSpaceGroup(TrimmedSymbol(r.hmText) + ":R", rotations, translations);
      if (k >= 1 && k < n) {
        r.symCount = k;
        r.symRotations = rotations;
        r.symTranslations = translations;
      }
    }
    return;
  }
  if (!ReadSymopLoop(r, block, "_space_group_symop_operation_xyz"))
    ReadSymopLoop(r, block, "_symmetry_equiv_pos_as_xyz");
}

void ReadAtoms(CifReader& r, BlockIndex& block) {
  int labelColumn = 0;
  const LoopValues* found = block.FindLoop("_atom_site_label", labelColumn);
  if (found == nullptr) return;
  const LoopValues& loop = *found;
  r.atomCount = loop.rows;
  r.hasAtoms = 1;
  AtomSite initial;
  initial.multiplicity = 0;
  r.atoms.assign(static_cast<std::size_t>(r.atomCount), initial);
  auto value = [&](int row, int column) {
    return block.text().TokenValue(loop.At(row, column), loop.loopEnd);
  };

  // Labels are kept whole: current refinements write C1-2_1 and C1-2_2, which
  // agree in their first five characters.
  for (int i = 0; i < r.atomCount; ++i) r.atoms[i].label = std::string(value(i, labelColumn));

  const int cx = block.ColumnIn(loop, "_atom_site_fract_x");
  const int cy = block.ColumnIn(loop, "_atom_site_fract_y");
  const int cz = block.ColumnIn(loop, "_atom_site_fract_z");
  const int type = block.ColumnIn(loop, "_atom_site_type_symbol");
  const int mult = block.ColumnIn(loop, "_atom_site_symmetry_multiplicity");
  const int u = block.ColumnIn(loop, "_atom_site_U_iso_or_equiv");
  const int b = u < 0 ? block.ColumnIn(loop, "_atom_site_B_iso_or_equiv") : -1;
  const int occ = block.ColumnIn(loop, "_atom_site_occupancy");

  for (int i = 0; i < r.atomCount; ++i) {
    AtomSite& site = r.atoms[i];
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

void ReadAnisotropic(CifReader& r, BlockIndex& block) {
  int labelColumn = 0;
  const LoopValues* found = block.FindLoop("_atom_site_aniso_label", labelColumn);
  if (found == nullptr || found->rows > r.atomCount) return;
  const LoopValues& loop = *found;
  // Each term by its own tag: writers order the six columns differently.
  std::array<int, 6> columns{};
  float divisor = 1;
  auto locate = [&](const std::string_view(&tags)[6]) {
    for (int k = 0; k < 6; ++k) {
      columns[k] = block.ColumnIn(loop, tags[k]);
      if (columns[k] < 0) return false;
    }
    return true;
  };
  if (!locate(UAnisoTags)) {
    if (!locate(BAnisoTags)) return;
    divisor = BToUDivisor;
  }
  // The last atom in list order with the label wins; the whole token is
  // compared with the whole label, so C1 never takes C10's row nor C1-2_1
  // the row of C1-2_2.
  std::unordered_map<std::string, int> byLabel;
  for (int i = 0; i < r.atomCount; ++i) byLabel[r.atoms[i].label] = i;

  const CifText& text = block.text();
  for (int row = 0; row < loop.rows; ++row) {
    const std::string_view label =
        text.TokenValue(loop.At(row, labelColumn), loop.loopEnd);
    const auto match = byLabel.find(std::string(label));
    if (match == byLabel.end()) continue;
    AtomSite& site = r.atoms[match->second];
    for (int k = 0; k < 6; ++k) {
      ParseFloat(text.TokenValue(loop.At(row, columns[k]), loop.loopEnd), site.uAniso[k]);
      site.uAniso[k] /= divisor;
    }
    site.anisotropic = 1;
    site.uIso = 0;
  }
}

void ReadReflections(CifReader& r, BlockIndex& block) {
  int hColumn = 0;
  const LoopValues* found = block.FindLoop("_refln_index_h", hColumn);
  if (found == nullptr) return;
  const LoopValues& loop = *found;
  const int ck = block.ColumnIn(loop, "_refln_index_k");
  const int cl = block.ColumnIn(loop, "_refln_index_l");
  if (ck < 0 || cl < 0) return;  // indices without all three columns are no reflections
  r.reflectionCount = loop.rows;
  const auto n = static_cast<std::size_t>(r.reflectionCount);
  auto value = [&](int row, int column) {
    return block.text().TokenValue(loop.At(row, column), loop.loopEnd);
  };

  r.reflectionHkl.assign(n, Vec3i{0, 0, 0});
  const int hklColumns[3] = {hColumn, ck, cl};
  for (int i = 0; i < r.reflectionCount; ++i)
    for (int k = 0; k < 3; ++k) ParseInt(value(i, hklColumns[k]), r.reflectionHkl[i][k]);

  // Amplitudes, or squared amplitudes when the amplitude column is absent.
  auto readAmplitudes = [&](std::string_view plainTag, std::string_view squaredTag,
                            std::vector<float>& out) {
    int column = block.ColumnIn(loop, plainTag);
    const bool squared = column < 0;
    if (squared) column = block.ColumnIn(loop, squaredTag);
    if (column < 0) return;
    out.assign(n, 0.0f);
    r.hasReflections = 1;
    for (int i = 0; i < r.reflectionCount; ++i) {
      float v = 0;
      ParseFloat(value(i, column), v);
      // A negative measured F squared (weak reflection) gives F = 0.
      out[i] = squared ? (v > 0 ? std::sqrt(v) : 0.0f) : v;
    }
  };
  readAmplitudes("_refln_F_meas", "_refln_F_squared_meas", r.fObs);
  readAmplitudes("_refln_F_calc", "_refln_F_squared_calc", r.fCalc);

  const int cp = block.ColumnIn(loop, "_refln_phase_calc");
  if (cp >= 0) {
    r.phases.assign(n, 0.0f);
    for (int i = 0; i < r.reflectionCount; ++i) ParseFloat(value(i, cp), r.phases[i]);
  }
}

}  // namespace

CifReader::CifReader(std::string_view bytes)
    : text_(std::min<std::size_t>(bytes.size(), MaxCifTextLength) + 1, '\0') {
  bytes = bytes.substr(0, text_.size() - 1);
  // Tabs become blanks before the blocks are found, so that a "data_" after a
  // tab starts a block and no block name carries a tab.
  std::replace_copy(bytes.begin(), bytes.end(), text_.begin(), '\t', ' ');
  RespellDottedTags(text_.data(), bytes.size());
  for (auto& entry : blockList_) {
    entry.fill(' ');
    entry[BlockListEntryLength - 1] = '\0';
  }
  hallText = EmptyHallField();
  hallSymbol.clear();

  const CifText text(text_.data(), static_cast<int>(text_.size()));
  const int length = text.length();
  int p = 0;
  int n = 0;
  while (n < MaxCifBlocks) {
    const int q = text.FindTag("data_", p, length);
    if (q < 0) break;
    blockStart_[n] = q;
    auto& entry = blockList_[n];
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
  blockStart_[n] = length;
  blockCount = n;
}

std::string CifReader::BlockListEntry(int i) const {
  if (i < 0 || i >= MaxCifBlocks) return {};
  const auto& entry = blockList_[i];
  return std::string(entry.data(), strnlen(entry.data(), BlockListEntryLength));
}

std::string CifReader::BlockName(int i) const {
  const std::string entry = BlockListEntry(i);
  return entry.size() > 3 ? entry.substr(3) : std::string();
}

void CifReader::ReadBlock() {
  // Nothing of a block read before survives into this one.
  hmText = BlankSymbolField();
  hallText = EmptyHallField();
  hallSymbol.clear();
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
  const CifText text(text_.data(), static_cast<int>(text_.size()));
  BlockIndex block(text, blockStart_[currentBlock], blockStart_[currentBlock + 1]);
  ReadCell(*this, block);
  ReadSymbols(*this, block);
  ReadSymmetry(*this, block);
  ReadAtoms(*this, block);
  if (hasAtoms) ReadAnisotropic(*this, block);
  ReadReflections(*this, block);
}

}  // namespace zelka
