// Reading a 10^5-reflection CIF: the reader that walks each loop once against
// the loop scan it replaced, which walked the whole loop again for every
// column it looked up. Both run in the same process on the same text, and the
// benchmark checks that they read the same numbers before it times them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/cif_reader.h"

using namespace zelka;

namespace {

constexpr int Reflections = 100000;

/// A structure-factor file as refinement programs write it: a header of
/// single items, then h k l F_meas F_calc phase for every reflection.
const std::string& ReflectionFile() {
  // Built once on the first call and kept for the process, so every benchmark and both readers see
  // the same bytes.
  static const std::string text = [] {
    std::string out =
        "data_bench\n_audit_creation_method 'generated for the benchmark'\n"
        "_symmetry_space_group_name_H-M 'P 21/c'\n_symmetry_space_group_name_Hall '-P 2ybc'\n"
        "_cell_length_a 10.234(2)\n_cell_length_b 12.871(3)\n_cell_length_c 15.402(3)\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 101.37(1)\n_cell_angle_gamma 90\n\n"
        "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n"
        "'x, -y-1/2, z-1/2'\n\n"
        "loop_\n _refln_index_h\n _refln_index_k\n _refln_index_l\n _refln_F_meas\n"
        " _refln_F_calc\n _refln_phase_calc\n";
    // A fixed seed makes the generated text identical on every run, so timings from separate runs
    // read equal input.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> amplitude(0.5f, 400.0f);
    std::uniform_real_distribution<float> ratio(0.85f, 1.15f);
    std::uniform_int_distribution<int> phase(0, 3599);
    // Each row is 43 characters with its newline, well inside the buffer, and only the count
    // snprintf returns is appended.
    char row[96];
    int written = 0;
    // The generator stops at this many rows although its h, k, l ranges allow 61 * 41 * 46 =
    // 115046. At 1886 rows per h it fills h = -30 to 22 completely, then h = 23, k = 0, l = 0 to
    // 41.
    for (int h = -30; h <= 30 && written < Reflections; ++h)
      for (int k = 0; k <= 40 && written < Reflections; ++k)
        for (int l = 0; l <= 45 && written < Reflections; ++l, ++written) {
          // F_meas is F_calc scaled by a factor in [0.85, 1.15), and the phase is a whole number
          // of tenths of a degree from 0.0 to 359.9.
          const float fCalc = amplitude(random);
          const int n = std::snprintf(row, sizeof row, "%4d%4d%4d %10.2f %10.2f %7.1f\n", h, k, l,
                                      fCalc * ratio(random), fCalc, phase(random) / 10.0);
          out.append(row, static_cast<std::size_t>(n));
        }
    return out;
  }();
  return text;
}

// ---- The loop scan before: every column located by walking the loop again ----

namespace before {

// Tabs do not count as whitespace here. The zero byte does, so the terminator the Reader appends
// ends a token.
bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

// Reads the longest leading number and does not look at what follows, so "10.234(2)" gives 10.234.
// The sign is skipped before from_chars and applied afterwards, and an 'e' with no digits after it
// stays outside the number. With no digits, or beyond float range, it fails and leaves out as it
// was.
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

// A sign may come first, but a digit must follow it. Characters after the digits are not checked,
// so "12abc" gives 12. The range check refuses any magnitude over 2147483647, including
// -2147483648.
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

// Holds a copy of the text and answers every look-up by scanning it. Nothing found is cached, so
// each call starts again from the block bounds b0 and b1, which cover the whole text.
struct Reader {
  std::vector<char> text;  ///< the bytes and a zero byte
  // Includes the appended zero byte.
  int textLength;
  int b0 = 0;
  int b1 = 0;

  explicit Reader(const std::string& bytes)
      : text(bytes.begin(), bytes.end()), textLength(static_cast<int>(bytes.size()) + 1) {
    text.push_back('\0');
    b1 = textLength;
  }

  // Only the character before p is checked, so a name also matches at the start of a longer tag
  // that begins with it.
  bool MatchAt(std::string_view name, int n, int p) const {
    if (p + n > textLength) return false;
    if (std::memcmp(text.data() + p, name.data(), static_cast<std::size_t>(n)) != 0) return false;
    return p == 0 || text[p - 1] == ' ' || text[p - 1] == '\n';
  }

  // Walks [from, to] one line at a time, using memchr for the newline and then for the name's
  // first character within the line. Lines inside a text field, opened and closed by lines
  // starting with ';', are not searched, and neither are '#' lines. The loop runs up to p == to so
  // that a last line without a newline is still searched. Returns the first offset MatchAt
  // accepts, or -1.
  int FindTag(std::string_view name, int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, textLength);
    const int n = static_cast<int>(name.size());
    bool insideTextField = false;
    int lineStart = from;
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
            const void* hit =
                std::memchr(base + q, name[0], static_cast<std::size_t>(p - n + 1 - q));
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

  // A quoted token ends at its matching quote when whitespace or the bound follows it. With no
  // such quote on the line, it is read as a bare token up to whitespace. A ';' at a line start
  // runs to just past the next "\n;", or to the bound.
  int TokenEnd(int p, int to) const {
    to = std::min(to, textLength);
    if (p >= to) return to;
    const char c = text[p];
    if (c == '\'' || c == '"') {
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

  // Strips the quotes of a quoted token. An empty view means there is no token at p.
  std::string_view TokenValue(int p, int to) const {
    const int end = TokenEnd(p, to);
    if (end <= p) return {};
    const char c = text[p];
    if ((c == '\'' || c == '"') && end - p >= 2 && text[end - 1] == c)
      return {text.data() + p + 1, static_cast<std::size_t>(end - p - 2)};
    return {text.data() + p, static_cast<std::size_t>(end - p)};
  }

  // Skips whitespace and '#' comments and counts tokens of one kind, tags being those that start
  // with '_'. It stops at the first token of the other kind, or once count reaches limit, and
  // reports that token's offset in stop. With limit 0 it only finds where the next value starts.
  int CountTokens(int from, int to, bool wantTags, int limit, int& stop) const {
    to = std::min(to, textLength);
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

  // Finds tag, then the last "loop_" before it, and accepts the tag only if it lies among that
  // loop's header tags. The column index is columns minus tail: for _refln_index_k in the
  // generated loop, 6 header tags and 5 from it to the header's end give column 1. Values are
  // counted up to the next "loop_" or the zero byte, and rows are values / columns. Every call
  // rescans the text from b0.
  int LocateLoopColumn(std::string_view tag, int& columns, int& tail, int& firstValue,
                       int& loopEnd) const {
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
    // A tag before any loop_ is a single item, not a column.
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

  // tokens keeps the start offset of each value, row by row, so At(row, column) indexes row *
  // columns + column.
  struct Loop {
    int rows = 0, columns = 0, anchorColumn = 0, firstValue = 0, loopEnd = 0;
    std::vector<int> tokens;
    int At(int row, int column) const {
      return tokens[static_cast<std::size_t>(row) * columns + column];
    }
  };

  // Fills tokens with the start of every value, stopping early at the loop's end or at a tag. It
  // succeeds only when exactly rows * columns starts were found.
  bool FindLoop(std::string_view anchorTag, Loop& loop) const {
    int tail = 0;
    loop.rows = LocateLoopColumn(anchorTag, loop.columns, tail, loop.firstValue, loop.loopEnd);
    if (loop.rows < 1) return false;
    loop.anchorColumn = loop.columns - tail;
    const std::size_t total = static_cast<std::size_t>(loop.rows) * loop.columns;
    loop.tokens.reserve(total);
    int p = loop.firstValue;
    while (loop.tokens.size() < total) {
      int start = p;
      CountTokens(p, loop.loopEnd, false, 0, start);
      if (start >= loop.loopEnd || text[start] == '_') break;
      loop.tokens.push_back(start);
      p = TokenEnd(start, loop.loopEnd);
    }
    return loop.tokens.size() == total;
  }

  // Locates tag afresh and accepts it only if it heads the same loop, judged by the same first
  // value and column count. Otherwise it returns -1.
  int ColumnIn(const Loop& loop, std::string_view tag) const {
    int columns = 0, tail = 0, firstValue = 0, loopEnd = 0;
    if (LocateLoopColumn(tag, columns, tail, firstValue, loopEnd) < 1) return -1;
    if (firstValue != loop.firstValue || columns != loop.columns) return -1;
    const int index = columns - tail;
    return index >= 0 && index < columns ? index : -1;
  }
};

/// What the block read made of this file before: the tag searches of the
/// cell, symbol, operation and atom look-ups, then the reflection loop.
struct Read {
  std::vector<Vec3i> hkl;
  std::vector<float> fObs, fCalc, phases;
};

// The header tag searches and the atom loop search run only for their cost, with their results
// passed to DoNotOptimize. The generated file has no _atom_site_label, so that search scans the
// whole text and finds nothing.
Read ReadBlock(const std::string& bytes) {
  const Reader r(bytes);
  Read out;
  for (std::string_view tag : {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma",
                               "_symmetry_space_group_name_H-M", "_symmetry_space_group_name_Hall"})
    benchmark::DoNotOptimize(r.FindTag(tag, r.b0, r.b1));
  int columns = 0, tail = 0, first = 0, end = 0;
  benchmark::DoNotOptimize(r.LocateLoopColumn("_atom_site_label", columns, tail, first, end));

  Reader::Loop loop;
  if (!r.FindLoop("_refln_index_h", loop)) return out;
  const int ck = r.ColumnIn(loop, "_refln_index_k");
  const int cl = r.ColumnIn(loop, "_refln_index_l");
  if (ck < 0 || cl < 0) return out;
  const auto n = static_cast<std::size_t>(loop.rows);
  // Values are parsed through the recorded offsets, and a value that fails to parse leaves 0 in
  // its slot.
  auto value = [&](int row, int column) { return r.TokenValue(loop.At(row, column), loop.loopEnd); };
  out.hkl.assign(n, Vec3i{0, 0, 0});
  const int hklColumns[3] = {loop.anchorColumn, ck, cl};
  for (int i = 0; i < loop.rows; ++i)
    for (int k = 0; k < 3; ++k) ParseInt(value(i, hklColumns[k]), out.hkl[i][k]);
  // Prefers the plain amplitude column. Without it, the squared column is read and its square root
  // kept, with non-positive squares giving 0. With neither column, values stays empty.
  auto readAmplitudes = [&](std::string_view plainTag, std::string_view squaredTag,
                            std::vector<float>& values) {
    int column = r.ColumnIn(loop, plainTag);
    const bool squared = column < 0;
    if (squared) column = r.ColumnIn(loop, squaredTag);
    if (column < 0) return;
    values.assign(n, 0.0f);
    for (int i = 0; i < loop.rows; ++i) {
      float v = 0;
      ParseFloat(value(i, column), v);
      values[i] = squared ? (v > 0 ? std::sqrt(v) : 0.0f) : v;
    }
  };
  readAmplitudes("_refln_F_meas", "_refln_F_squared_meas", out.fObs);
  readAmplitudes("_refln_F_calc", "_refln_F_squared_calc", out.fCalc);
  const int cp = r.ColumnIn(loop, "_refln_phase_calc");
  if (cp >= 0) {
    out.phases.assign(n, 0.0f);
    for (int i = 0; i < loop.rows; ++i) ParseFloat(value(i, cp), out.phases[i]);
  }
  return out;
}

}  // namespace before

// Builds a reader on the text and reads its block. The reflection vectors compared and timed below
// come from this one call.
CifReader ReadNow(const std::string& bytes) {
  CifReader reader(bytes);
  reader.ReadBlock();
  return reader;
}

/// Both readers must read the same numbers, or the timing compares nothing.
bool SameReflections(const before::Read& old, const CifReader& now) {
  // The float vectors are compared exactly, so both parsers must round each value to the same
  // float.
  return now.reflectionCount == Reflections && old.hkl == now.reflectionHkl &&
         old.fObs == now.fObs && old.fCalc == now.fCalc && old.phases == now.phases;
}

/// Processor time of this process: the machines are shared, and their load
/// would blur wall-clock ratios.
double CpuSeconds() {
  // CLOCK_PROCESS_CPUTIME_ID counts the processor time of every thread of the process.
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Keeps the shortest of runs timings, the one least disturbed by other work. With runs of 0 it
// returns 1e30.
template <typename Work>
double BestSeconds(int runs, Work work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double start = CpuSeconds();
    work();
    best = std::min(best, CpuSeconds() - start);
  }
  return best;
}

void BM_CifReaderReflectionLoop(benchmark::State& state) {
  const std::string& text = ReflectionFile();
  for (auto _ : state) benchmark::DoNotOptimize(ReadNow(text).reflectionCount);
  state.counters["bytes"] = static_cast<double>(text.size());
  // kIsIterationInvariantRate multiplies Reflections by the iteration count and divides by the
  // elapsed time, giving reflections read per second.
  state.counters["reflections/s"] =
      benchmark::Counter(Reflections, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CifReaderReflectionLoop)->Unit(benchmark::kMillisecond);

void BM_CifReaderBeforeAfter(benchmark::State& state) {
  const std::string& text = ReflectionFile();
  // The comparison runs before any timing, so a disagreement skips the benchmark rather than
  // reporting a ratio between different results.
  if (!SameReflections(before::ReadBlock(text), ReadNow(text)))
    return state.SkipWithError("the readers disagree");
  double old = 0, now = 0;
  // Iterations(1) runs this body once, and each reader's figure is the best of 5 of its own runs.
  for (auto _ : state) {
    old = BestSeconds(5, [&] { benchmark::DoNotOptimize(before::ReadBlock(text).hkl.size()); });
    now = BestSeconds(5, [&] { benchmark::DoNotOptimize(ReadNow(text).reflectionCount); });
  }
  state.counters["before_ms"] = old * 1e3;
  state.counters["after_ms"] = now * 1e3;
  // Above 1 when before::ReadBlock takes longer than ReadNow.
  state.counters["speedup"] = old / now;
  std::fprintf(stderr,
               "CIF block read, %d reflections (%zu bytes), best of 5, CPU time: before %.1f ms, "
               "after %.1f ms, speed-up %.1fx\n",
               Reflections, text.size(), old * 1e3, now * 1e3, old / now);
}
BENCHMARK(BM_CifReaderBeforeAfter)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
