#include "files/cif_reader.h"
#include "files/cif_tag_spelling.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/element_symbol.h"
#include "model/crystal.h"  // for IsCellUsable
#include "model/rounding.h"
#include "model/symop_text.h"

namespace zelka {

namespace {

/// Token separators; the zero byte that ends the text separates too.
bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

/// What a value token holds where a number is expected.
enum class NumberText {
  Number,   ///< a finite number, with at most a standard uncertainty after it
  Unknown,  ///< "?" (unknown) or "." (inapplicable)
  Garbled,  ///< characters that are not a number, or are left over after one
  Huge,     ///< a number beyond the float range
};

/// The CIF number s: optional sign, digits with an optional point, optional
/// exponent, optionally followed by a standard uncertainty in parentheses
/// ("10.123(4)"); nothing else may follow. out is set only for a Number.
/// Independent of the C locale.
NumberText ParseNumber(std::string_view s, double& out) {
  if (s == "?" || s == ".") return NumberText::Unknown;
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
  if (digits == 0) return NumberText::Garbled;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j >= n || s[j] < '0' || s[j] > '9') return NumberText::Garbled;
    while (j < n && s[j] >= '0' && s[j] <= '9') ++j;
    i = j;
  }
  const std::size_t numberEnd = i;
  if (i < n && s[i] == '(') {
    std::size_t j = i + 1;
    while (j < n && s[j] >= '0' && s[j] <= '9') ++j;
    if (j == i + 1 || j >= n || s[j] != ')') return NumberText::Garbled;
    i = j + 1;
  }
  if (i != n) return NumberText::Garbled;
  // from_chars takes no leading '+'; the span is plain digits from here on.
  const char* first = s.data() + mantissa;
  const char* last = s.data() + numberEnd;
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) return NumberText::Huge;
  if (result.ec != std::errc() || result.ptr != last) return NumberText::Garbled;
  if (mantissa > 0 && s[0] == '-') value = -value;
  if (!std::isfinite(value) || std::fabs(value) > 3.0e38) return NumberText::Huge;
  out = value;
  return NumberText::Number;
}

/// The token as a message quotes it: at most 40 characters, on one line.
std::string Quoted(std::string_view token) {
  std::string out = "'";
  for (char c : token.substr(0, 40)) out += (c == '\n' || c == '\r' || c == '\0') ? ' ' : c;
  return out + (token.size() > 40 ? "...'" : "'");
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

bool IsCrystallographic(const IntOp& op) {
  return std::all_of(op.r.begin(), op.r.end(), [](int v) { return v >= -1 && v <= 1; });
}

IntOp IntIdentity() {
  IntOp op;
  op.r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return op;
}

SymOpValue FromIntOp(const IntOp& op) {
  SymOpValue out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.rotation[i][j] = static_cast<float>(op.r[i * 3 + j]);
    out.translation[i] = static_cast<float>(op.t[i]) / 12.0f;
  }
  return out;
}

/// The group the distinct operations generate (translations modulo whole
/// cells), the identity first, then the given operations in their order, then
/// those the products add; nothing when a product is no crystallographic
/// operation or the group would exceed MaxSymOps.
std::optional<std::vector<IntOp>> GeneratedGroup(const std::vector<IntOp>& given) {
  std::vector<IntOp> group = {IntIdentity()};
  std::unordered_set<std::int64_t> keys = {group[0].Key()};
  for (const IntOp& op : given)
    if (keys.insert(op.Key()).second) group.push_back(op);
  // Every word in the given operations is a product of one already listed and
  // one given operation.
  for (std::size_t i = 0; i < group.size(); ++i) {
    for (const IntOp& g : given) {
      const IntOp c = Compose(group[i], g);
      if (!IsCrystallographic(c)) return std::nullopt;
      if (!keys.insert(c.Key()).second) continue;
      if (static_cast<int>(group.size()) >= MaxSymOps) return std::nullopt;
      group.push_back(c);
    }
  }
  return group;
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

/// What a block read refuses and what it warns of, each as "FILE:LINE: what".
/// The first refusal is kept; the reads go on but their results are dropped.
class ReadProblems {
 public:
  ReadProblems(const CifText& text, const std::string& fileName)
      : text_(text), file_(fileName.empty() ? "CIF text" : fileName) {}

  /// The line of text position p, counted from 1.
  int LineOf(int p) const {
    p = std::clamp(p, 0, text_.length());
    return 1 + static_cast<int>(std::count(text_.data(), text_.data() + p, '\n'));
  }

  /// Refuses the block for what is at position p (-1: no line known).
  void Refuse(int p, const std::string& what) {
    if (!failure_) failure_ = FileFailure(file_, p >= 0 ? LineOf(p) : 0, what);
  }
  void Warn(int p, const std::string& what) { WarnAtLine(p >= 0 ? LineOf(p) : 0, what); }
  void WarnAtLine(int line, const std::string& what) {
    warnings_.push_back(FileFailure(file_, line, what).reason);
  }

  bool refused() const { return failure_.has_value(); }
  Failure failure() const { return *failure_; }
  std::vector<std::string>& warnings() { return warnings_; }

  /// Reads the number of the value token at p (tag names it in a refusal):
  /// true for a number in out; "?" and "." leave out as it is and give false,
  /// as does a token that is refused.
  template <typename T>
  bool Number(int p, int end, std::string_view tag, T& out) {
    const std::string_view token = text_.TokenValue(p, end);
    double value = 0;
    switch (ParseNumber(token, value)) {
      case NumberText::Number:
        out = static_cast<T>(value);
        return true;
      case NumberText::Unknown:
        return false;
      case NumberText::Huge:
        Refuse(p, std::string(tag) + ": " + Quoted(token) + " is out of range");
        return false;
      case NumberText::Garbled:
        break;
    }
    Refuse(p, std::string(tag) + ": " + Quoted(token) + " is not a number");
    return false;
  }

  /// As Number, for a whole number ("2" or "2.0"; not "2.5").
  bool Integer(int p, int end, std::string_view tag, int& out) {
    double value = 0;
    if (!Number(p, end, tag, value)) return false;
    if (value != std::floor(value) || std::fabs(value) > 2147483647.0) {
      Refuse(p, std::string(tag) + ": " + Quoted(text_.TokenValue(p, end)) +
                    " is not a whole number");
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }

 private:
  const CifText& text_;
  std::string file_;
  std::optional<Failure> failure_;
  std::vector<std::string> warnings_;
};

/// The values of one loop: the start of every value, row by row. Rows is the
/// number of whole rows; leftover counts the values of a partial last row.
struct LoopValues {
  int rows = 0;
  int columns = 0;
  int leftover = 0;
  int loopWord = 0;  ///< where its "loop_" stands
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
  /// anchorColumn receives the tag's column. A loop whose values do not fill
  /// whole rows is refused through problems (and null).
  const LoopValues* FindLoop(std::string_view anchorTag, int& anchorColumn,
                             ReadProblems& problems) {
    const Column column = Locate(anchorTag);
    if (column.loop < 0) return nullptr;
    const LoopValues& loop = ValuesOf(column.loop);
    // A column that counts back past the header's start (a tag named again in
    // a comment within the header) is no column.
    if (column.index < 0) return nullptr;
    if (loop.leftover != 0) {
      const int first = text_.NextToken(loop.loopWord + 5, loop.firstValue);
      const std::string_view firstTag =
          text_.TokenValue(first, text_.TokenEnd(first, loop.firstValue));
      problems.Refuse(loop.loopWord,
                      "the loop of " + std::string(firstTag) + " has " +
                          std::to_string(static_cast<std::int64_t>(loop.rows) * loop.columns +
                                         loop.leftover) +
                          " values, not a whole number of rows of " +
                          std::to_string(loop.columns) + " (a value missing or one too many)");
      return nullptr;
    }
    if (loop.rows < 1) return nullptr;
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
    values->loopWord = loopStarts_[loop];
    values->firstValue = header.valuesStart;
    values->loopEnd = LoopEnd(loop);
    const int to = std::min(values->loopEnd, text_.length());
    for (int p = text_.NextToken(header.valuesStart, to); p < to && text_[p] != '_';
         p = text_.NextToken(text_.TokenEnd(p, to), to))
      values->tokens.push_back(p);
    values->rows = header.tags > 0 ? static_cast<int>(values->tokens.size()) / header.tags : 0;
    values->leftover =
        header.tags > 0 ? static_cast<int>(values->tokens.size()) % header.tags : 0;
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

void ReadCell(CifReader& r, const BlockIndex& block, ReadProblems& problems) {
  static constexpr std::string_view tags[6] = {"_cell_length_a",   "_cell_length_b",
                                               "_cell_length_c",   "_cell_angle_alpha",
                                               "_cell_angle_beta", "_cell_angle_gamma"};
  const CifText& text = block.text();
  const int b1 = block.end();
  for (int i = 0; i < 6; ++i) {
    const int p = block.Find(tags[i]);
    if (p < 0) break;
    const int v = text.SingleValueStart(p, tags[i].size(), b1);
    if (v >= 0 && text[v] != '_') problems.Number(v, b1, tags[i], r.cell[i]);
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

std::string TripletOf(const IntOp& op) {
  const SymOpValue value = FromIntOp(op);
  return FormatSymopTriplet(value.rotation, value.translation);
}

/// The operations of a loop of triplets: a list of a space group is taken as
/// it is (the identity moved first); a list that is not one is completed with
/// the products it lacks and a warning that names them. Refused: a triplet
/// that is no operation, more rows than any group has, operations that
/// generate no space group. False when the block has no such loop.
bool ReadSymopLoop(CifReader& r, BlockIndex& block, std::string_view tag,
                   ReadProblems& problems) {
  int column = 0;
  const LoopValues* loop = block.FindLoop(tag, column, problems);
  if (loop == nullptr) return false;
  const CifText& text = block.text();
  if (loop->rows > MaxSymOps) {
    problems.Refuse(loop->loopWord, std::string(tag) + ": " + std::to_string(loop->rows) +
                                        " operations, more than any space group has (" +
                                        std::to_string(MaxSymOps) + ")");
    return false;
  }
  std::vector<IntOp> given;
  std::unordered_set<std::int64_t> keys;
  std::vector<std::string> repeated;
  for (int row = 0; row < loop->rows; ++row) {
    const int p = loop->At(row, column);
    const std::string_view token = text.TokenValue(p, loop->loopEnd);
    const auto op = ParseSymopTriplet(token);
    if (!op) {
      problems.Refuse(p, std::string(tag) + ": " + Quoted(token) +
                             " is not a symmetry operation (x, y, z terms with"
                             " translations in twelfths)");
      return false;
    }
    const IntOp value = ToIntOp(*op);
    if (keys.insert(value.Key()).second) {
      given.push_back(value);
    } else {
      repeated.push_back(std::string(token));
    }
  }
  const auto group = GeneratedGroup(given);
  if (!group) {
    problems.Refuse(loop->loopWord,
                    std::string(tag) +
                        ": the operations generate no space group (their products leave the"
                        " lattice or exceed " + std::to_string(MaxSymOps) + " operations)");
    return false;
  }
  auto joined = [](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& item : list) out += (out.empty() ? "" : " ") + item;
    return out;
  };
  if (!repeated.empty())
    problems.Warn(loop->loopWord, std::string(tag) + ": operations listed twice, taken once: " +
                                      joined(repeated));
  std::vector<std::string> added;
  for (const IntOp& op : *group)
    if (!keys.count(op.Key())) added.push_back(TripletOf(op));
  if (!added.empty())
    problems.Warn(loop->loopWord, std::string(tag) + ": the " + std::to_string(given.size()) +
                                      " operations are not a group; completed to " +
                                      std::to_string(group->size()) + " with " + joined(added));
  r.symCount = static_cast<int>(group->size());
  for (int i = 0; i < r.symCount; ++i) {
    const SymOpValue value = FromIntOp((*group)[i]);
    r.symRotations[i] = value.rotation;
    r.symTranslations[i] = value.translation;
  }
  r.hasSymmetry = 1;
  return true;
}

/// The operations of the symbol, as ExpandSpaceGroup gives them; empty when
/// it names no group.
std::vector<SymOp> OperationsOf(const SymbolField& field) {
  return SpaceGroupOperations(std::string_view(field.data(), SymbolFieldLength));
}

/// True when the operations hold the inversion away from the origin.
bool InversionOffOrigin(const std::vector<SymOp>& ops) {
  for (const SymOp& op : ops) {
    const Mat3f& m = op.rotation;
    if (m[0][0] == -1 && m[1][1] == -1 && m[2][2] == -1 && m[0][1] == 0 && m[0][2] == 0 &&
        m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 && m[2][1] == 0)
      return op.translation != Vec3f{0, 0, 0};
  }
  return false;
}

void ReadSymmetry(CifReader& r, BlockIndex& block, ReadProblems& problems) {
  const int hmAt = std::max(block.Find("_symmetry_space_group_name_H-M"),
                            block.Find("_space_group_name_H-M_alt"));
  const bool saysOperations = block.Find("_space_group_symop_operation_xyz") >= 0 ||
                              block.Find("_symmetry_equiv_pos_as_xyz") >= 0;
  const bool hmOffOrigin = InversionOffOrigin(OperationsOf(r.hmText));
  const int n = ExpandBlockSymmetry(r.hmText, r.hallText, r.symRotations, r.symTranslations);
  if (n >= 1) {
    r.symCount = n;
    r.hasSymmetry = 1;
    // Nothing else in the block says which origin the symbol means.
    if (hmOffOrigin && r.hallSymbol.empty() && !saysOperations)
      problems.Warn(hmAt, "'" + TrimmedSymbol(r.hmText) +
                              "' has two origin choices; origin choice 2 (the inversion at the"
                              " origin) is assumed");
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
        problems.Warn(hmAt, "'" + TrimmedSymbol(r.hmText) +
                                "' on a rhombohedral cell (a = b = c, alpha = beta = gamma):"
                                " its rhombohedral setting is taken");
      }
    }
    return;
  }
  if (!ReadSymopLoop(r, block, "_space_group_symop_operation_xyz", problems) &&
      !problems.refused())
    ReadSymopLoop(r, block, "_symmetry_equiv_pos_as_xyz", problems);
}

/// Up to five names and how many more.
std::string ListOf(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < 5; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > 5) out += " and " + std::to_string(names.size() - 5) + " more";
  return out;
}

void ReadAtoms(CifReader& r, BlockIndex& block, ReadProblems& problems) {
  int labelColumn = 0;
  const LoopValues* found = block.FindLoop("_atom_site_label", labelColumn, problems);
  if (found == nullptr) return;
  const LoopValues& loop = *found;
  r.atomCount = loop.rows;
  r.hasAtoms = 1;
  AtomSite initial;
  initial.multiplicity = 0;
  r.atoms.assign(static_cast<std::size_t>(r.atomCount), initial);
  r.atomLines.assign(static_cast<std::size_t>(r.atomCount), 0);
  const CifText& text = block.text();
  auto value = [&](int row, int column) { return text.TokenValue(loop.At(row, column), loop.loopEnd); };

  // Labels are kept whole: current refinements write C1-2_1 and C1-2_2, which
  // agree in their first five characters. Lines are counted along the rows.
  int line = problems.LineOf(loop.At(0, labelColumn));
  for (int i = 0, last = loop.At(0, labelColumn); i < r.atomCount; ++i) {
    const int p = loop.At(i, labelColumn);
    line += static_cast<int>(std::count(text.data() + last, text.data() + p, '\n'));
    last = p;
    r.atomLines[i] = line;
    r.atoms[i].label = std::string(value(i, labelColumn));
  }

  const int cx = block.ColumnIn(loop, "_atom_site_fract_x");
  const int cy = block.ColumnIn(loop, "_atom_site_fract_y");
  const int cz = block.ColumnIn(loop, "_atom_site_fract_z");
  const int type = block.ColumnIn(loop, "_atom_site_type_symbol");
  const int mult = block.ColumnIn(loop, "_atom_site_symmetry_multiplicity");
  const int u = block.ColumnIn(loop, "_atom_site_U_iso_or_equiv");
  const int b = u < 0 ? block.ColumnIn(loop, "_atom_site_B_iso_or_equiv") : -1;
  const int occ = block.ColumnIn(loop, "_atom_site_occupancy");

  // Stop at the first refusal: a file of a million bad rows gives one message.
  for (int i = 0; i < r.atomCount && !problems.refused(); ++i) {
    AtomSite& site = r.atoms[i];
    auto number = [&](int column, std::string_view tag, float& out) {
      return column >= 0 && problems.Number(loop.At(i, column), loop.loopEnd, tag, out);
    };
    number(cx, "_atom_site_fract_x", site.x);
    number(cy, "_atom_site_fract_y", site.y);
    number(cz, "_atom_site_fract_z", site.z);
    // A type token without letters ("?") leaves the type to the label.
    if (type >= 0) site.typeSymbol = TypeSymbolFromLabel(value(i, type));
    if (site.typeSymbol.empty()) site.typeSymbol = TypeSymbolFromLabel(site.label);
    if (mult >= 0)
      problems.Integer(loop.At(i, mult), loop.loopEnd, "_atom_site_symmetry_multiplicity",
                       site.multiplicity);
    if (number(u, "_atom_site_U_iso_or_equiv", site.uIso)) site.uKnown = 1;
    // Only a B that was read is converted; an unknown one keeps the default U.
    float bIso = 0;
    if (number(b, "_atom_site_B_iso_or_equiv", bIso)) {
      site.uIso = bIso / BToUDivisor;
      site.uKnown = 1;
    }
    number(occ, "_atom_site_occupancy", site.occupancy);
  }
}

void ReadAnisotropic(CifReader& r, BlockIndex& block, ReadProblems& problems) {
  int labelColumn = 0;
  const LoopValues* found = block.FindLoop("_atom_site_aniso_label", labelColumn, problems);
  if (found == nullptr) return;
  const LoopValues& loop = *found;
  if (loop.rows > r.atomCount) {
    problems.Warn(loop.loopWord, "_atom_site_aniso_label: " + std::to_string(loop.rows) +
                                     " rows for " + std::to_string(r.atomCount) +
                                     " atoms; the anisotropic U are left out");
    return;
  }
  // Each term by its own tag: writers order the six columns differently.
  std::array<int, 6> columns{};
  float divisor = 1;
  const std::string_view(*tags)[6] = &UAnisoTags;
  auto locate = [&](const std::string_view(&names)[6]) {
    for (int k = 0; k < 6; ++k) {
      columns[k] = block.ColumnIn(loop, names[k]);
      if (columns[k] < 0) return false;
    }
    return true;
  };
  if (!locate(UAnisoTags)) {
    if (!locate(BAnisoTags)) {
      problems.Warn(loop.loopWord,
                    "_atom_site_aniso_label: the loop lacks some of the six U (or B) terms;"
                    " the anisotropic U are left out");
      return;
    }
    divisor = BToUDivisor;
    tags = &BAnisoTags;
  }
  // The last atom in list order with the label wins; the whole token is
  // compared with the whole label, so C1 never takes C10's row nor C1-2_1
  // the row of C1-2_2.
  std::unordered_map<std::string, int> byLabel;
  for (int i = 0; i < r.atomCount; ++i) byLabel[r.atoms[i].label] = i;

  const CifText& text = block.text();
  std::vector<std::string> unmatched;
  for (int row = 0; row < loop.rows && !problems.refused(); ++row) {
    const std::string_view label =
        text.TokenValue(loop.At(row, labelColumn), loop.loopEnd);
    const auto match = byLabel.find(std::string(label));
    if (match == byLabel.end()) {
      unmatched.emplace_back(label);
      continue;
    }
    AtomSite& site = r.atoms[match->second];
    for (int k = 0; k < 6; ++k) {
      problems.Number(loop.At(row, columns[k]), loop.loopEnd, (*tags)[k], site.uAniso[k]);
      site.uAniso[k] /= divisor;
    }
    site.anisotropic = 1;
    site.uIso = 0;
    site.uKnown = 1;
  }
  if (!unmatched.empty())
    problems.Warn(loop.loopWord, "_atom_site_aniso_label: no atom of the label " +
                                     ListOf(unmatched) + "; the row is left out");
}

// The listing codes whose Fo^2 the refinement divided by its scale squared.
bool ListingOnAbsoluteScale(const BlockIndex& block) {
  static constexpr std::string_view tag = "_shelx_refln_list_code";
  const int p = block.Find(tag);
  if (p < 0) return false;
  const CifText& text = block.text();
  int q = text.SingleValueStart(p, tag.size(), block.end());
  if (q < 0 || text[q] == '_') return false;
  while (q < block.end() && (text[q] == '\'' || text[q] == '"')) ++q;
  return q + 1 <= block.end() && (text[q] == '4' || text[q] == '6') &&
         (q + 1 == block.end() || !std::isdigit(static_cast<unsigned char>(text[q + 1])));
}

void ReadReflections(CifReader& r, BlockIndex& block, ReadProblems& problems) {
  int hColumn = 0;
  const LoopValues* found = block.FindLoop("_refln_index_h", hColumn, problems);
  if (found == nullptr) return;
  const LoopValues& loop = *found;
  const int ck = block.ColumnIn(loop, "_refln_index_k");
  const int cl = block.ColumnIn(loop, "_refln_index_l");
  if (ck < 0 || cl < 0) return;  // indices without all three columns are no reflections
  r.reflectionCount = loop.rows;
  r.listingOnAbsoluteScale = ListingOnAbsoluteScale(block);
  const auto n = static_cast<std::size_t>(r.reflectionCount);

  r.reflectionHkl.assign(n, Vec3i{0, 0, 0});
  const int hklColumns[3] = {hColumn, ck, cl};
  static constexpr std::string_view hklTags[3] = {"_refln_index_h", "_refln_index_k",
                                                  "_refln_index_l"};
  for (int i = 0; i < r.reflectionCount && !problems.refused(); ++i)
    for (int k = 0; k < 3; ++k)
      problems.Integer(loop.At(i, hklColumns[k]), loop.loopEnd, hklTags[k],
                       r.reflectionHkl[i][k]);

  // Amplitudes, or squared amplitudes when the amplitude column is absent.
  auto readAmplitudes = [&](std::string_view plainTag, std::string_view squaredTag,
                            std::vector<float>& out) {
    int column = block.ColumnIn(loop, plainTag);
    const bool squared = column < 0;
    if (squared) column = block.ColumnIn(loop, squaredTag);
    if (column < 0) return;
    const std::string_view tag = squared ? squaredTag : plainTag;
    out.assign(n, 0.0f);
    r.hasReflections = 1;
    for (int i = 0; i < r.reflectionCount && !problems.refused(); ++i) {
      float v = 0;
      problems.Number(loop.At(i, column), loop.loopEnd, tag, v);
      // A negative measured F squared (weak reflection) gives F = 0.
      out[i] = squared ? (v > 0 ? std::sqrt(v) : 0.0f) : v;
    }
  };
  readAmplitudes("_refln_F_meas", "_refln_F_squared_meas", r.fObs);
  readAmplitudes("_refln_F_calc", "_refln_F_squared_calc", r.fCalc);

  const int squaredColumn = block.ColumnIn(loop, "_refln_F_squared_meas");
  const int sigmaColumn = block.ColumnIn(loop, "_refln_F_squared_sigma");
  if (block.ColumnIn(loop, "_refln_F_meas") < 0 && squaredColumn >= 0 && sigmaColumn >= 0) {
    ObservedIntensities& measured = r.measuredIntensities;
    measured.hkl = r.reflectionHkl;
    measured.intensity.assign(n, 0.0);
    measured.sigma.assign(n, 0.0);
    for (int i = 0; i < r.reflectionCount && !problems.refused(); ++i) {
      problems.Number(loop.At(i, squaredColumn), loop.loopEnd, "_refln_F_squared_meas",
                      measured.intensity[i]);
      problems.Number(loop.At(i, sigmaColumn), loop.loopEnd, "_refln_F_squared_sigma",
                      measured.sigma[i]);
    }
  }

  const int cp = block.ColumnIn(loop, "_refln_phase_calc");
  if (cp >= 0) {
    r.phases.assign(n, 0.0f);
    for (int i = 0; i < r.reflectionCount && !problems.refused(); ++i)
      problems.Number(loop.At(i, cp), loop.loopEnd, "_refln_phase_calc", r.phases[i]);
  }
}

/// One warning for the atoms whose U was not given.
void WarnOfAssumedU(const CifReader& r, ReadProblems& problems) {
  std::vector<std::string> without;
  int firstLine = -1;
  for (int i = 0; i < r.atomCount; ++i) {
    if (r.atoms[i].uKnown) continue;
    if (without.empty()) firstLine = i;
    without.push_back(r.atoms[i].label);
  }
  if (without.empty()) return;
  char u[32];
  std::snprintf(u, sizeof u, "%.2f", static_cast<double>(AtomSite{}.uIso));
  problems.WarnAtLine(r.atomLines[firstLine], std::to_string(without.size()) + " atom" +
                        (without.size() == 1 ? "" : "s") + " without U (" + ListOf(without) +
                        "): U = " + u + " A^2 is assumed for the maps");
}

}  // namespace

CifReader::CifReader(std::string_view bytes, std::string name)
    : fileName(std::move(name)), text_(std::min<std::size_t>(bytes.size(), MaxCifTextLength) + 1, '\0') {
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

void CifReader::Clear() {
  hmText = BlankSymbolField();
  hallText = EmptyHallField();
  hallSymbol.clear();
  cell = {};
  symCount = 0;
  atomCount = 0;
  atoms.clear();
  atomLines.clear();
  reflectionCount = 0;
  reflectionHkl.clear();
  measuredIntensities = ObservedIntensities{};
  fObs.clear();
  fCalc.clear();
  phases.clear();
  listingOnAbsoluteScale = false;
  warnings.clear();
  hasCell = hasSymmetry = hasHMTag = hasAtoms = hasReflections = 0;
}

Status CifReader::ReadBlock() {
  // Nothing of a block read before survives into this one.
  Clear();
  if (currentBlock < 0 || currentBlock >= blockCount) return {};
  const CifText text(text_.data(), static_cast<int>(text_.size()));
  BlockIndex block(text, blockStart_[currentBlock], blockStart_[currentBlock + 1]);
  ReadProblems problems(text, fileName);
  ReadCell(*this, block, problems);
  ReadSymbols(*this, block);
  if (!problems.refused()) ReadSymmetry(*this, block, problems);
  if (!problems.refused()) ReadAtoms(*this, block, problems);
  if (hasAtoms && !problems.refused()) ReadAnisotropic(*this, block, problems);
  if (!problems.refused()) ReadReflections(*this, block, problems);
  if (problems.refused()) {
    Clear();
    return problems.failure();
  }
  if (hasAtoms) WarnOfAssumedU(*this, problems);
  warnings = std::move(problems.warnings());
  return {};
}

}  // namespace zelka
