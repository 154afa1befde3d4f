#include "files/shelx_hkl_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "files/input_bytes.h"
#include "files/text_words.h"

namespace zelka {

namespace {

// The largest embedded reflection lists hold a few hundred thousand rows;
// a file of a gigabyte is not a reflection file.
constexpr std::size_t MaxHklBytes = 1u << 30;
// Indices beyond this belong to no real measurement; they would only make
// later steps allocate absurdly.
constexpr int MaxIndex = 9999;
// F8.2 cannot hold more than 99999.99; blank-separated fields are allowed
// far more, but a value beyond this is no measurement.
constexpr double MaxValue = 1e12;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

std::optional<int> ReadInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ReadReal(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::string_view Field(std::string_view line, std::size_t begin, std::size_t width) {
  if (begin >= line.size()) return {};
  return line.substr(begin, std::min(width, line.size() - begin));
}

struct Row {
  Vec3i hkl{};
  double value = 0, sigma = 0;
  std::optional<int> tag;  // batch or component
};

// A row in fixed columns of the given real width.
std::optional<Row> FixedRow(std::string_view line, std::size_t width) {
  Row row;
  for (int i = 0; i < 3; ++i) {
    const auto v = ReadInt(Field(line, 4 * i, 4));
    if (!v) return std::nullopt;
    row.hkl[i] = *v;
  }
  const auto value = ReadReal(Field(line, 12, width));
  const auto sigma = ReadReal(Field(line, 12 + width, width));
  if (!value || !sigma) return std::nullopt;
  row.value = *value;
  row.sigma = *sigma;
  const std::string_view tag = Field(line, 12 + 2 * width, 4);
  if (!IsBlank(tag)) {
    const auto t = ReadInt(tag);
    if (!t) return std::nullopt;
    row.tag = *t;
  }
  return row;
}

std::vector<std::string_view> Words(std::string_view line) { return SplitWords(line); }

// A row of blank-separated fields: h k l value sigma [tag].
std::optional<Row> FreeRow(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 5) return std::nullopt;
  Row row;
  for (int i = 0; i < 3; ++i) {
    const auto v = ReadInt(words[i]);
    if (!v) return std::nullopt;
    row.hkl[i] = *v;
  }
  const auto value = ReadReal(words[3]);
  const auto sigma = ReadReal(words[4]);
  if (!value || !sigma) return std::nullopt;
  row.value = *value;
  row.sigma = *sigma;
  if (words.size() >= 6) {
    const auto t = ReadInt(words[5]);
    if (t) row.tag = *t;
  }
  return row;
}

// 12 when the rows that split into blank-separated fields end their value
// and sigma at columns 24 and 36 more often than at 20 and 28.
std::size_t RealWidth(std::string_view text) {
  int eight = 0, twelve = 0, seen = 0;
  std::size_t pos = 0;
  while (pos < text.size() && seen < 200) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::vector<std::string_view> words = Words(line);
    if (words.size() < 5) continue;
    ++seen;
    const auto endOf = [&](std::string_view w) {
      return static_cast<std::size_t>(w.data() + w.size() - line.data());
    };
    if (endOf(words[3]) == 20 && endOf(words[4]) == 28) ++eight;
    if (endOf(words[3]) == 24 && endOf(words[4]) == 36) ++twelve;
  }
  return twelve > eight ? 12 : 8;
}

}  // namespace

HklData HklDataOf(int hklf) {
  const int n = hklf < 0 ? -hklf : hklf;
  if (n == 3) return HklData::Amplitudes;
  if (n == 5) return HklData::TwinComponents;
  return HklData::Intensities;
}

Result<ObservedIntensities> ReadShelxHkl(std::string_view text, const std::string& source,
                                         long firstLine, HklData data,
                                         std::vector<std::string>* warnings) {
  const std::size_t width = RealWidth(text);
  ObservedIntensities out;
  bool anyTag = false;
  long negativeSigma = 0, firstNegative = 0;
  std::vector<std::optional<int>> tags;
  std::size_t pos = 0;
  long line = firstLine - 1;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (IsBlank(raw)) continue;
    std::optional<Row> row = FixedRow(raw, width);
    if (!row) row = FreeRow(raw);
    if (!row) {
      return FileFailure(source, line,
                         "expected a reflection h k l Fo^2 sigma (3I4,2F8.2), not '" +
                             std::string(Trim(raw).substr(0, 60)) + "'");
    }
    if (row->hkl == Vec3i{0, 0, 0}) break;
    for (int i : row->hkl)
      if (i > MaxIndex || i < -MaxIndex)
        return FileFailure(source, line, "index " + std::to_string(i) + " is out of range");
    if (std::fabs(row->value) > MaxValue || std::fabs(row->sigma) > MaxValue)
      return FileFailure(source, line, "Fo^2 or sigma beyond any measurement");
    if (data == HklData::TwinComponents && (!row->tag || *row->tag == 0))
      return FileFailure(source, line, "an HKLF 5 row needs its twin component number");
    if (row->sigma < 0) {
      if (negativeSigma++ == 0) firstNegative = line;
      continue;
    }
    double value = row->value, sigma = row->sigma;
    if (data == HklData::Amplitudes) {
      sigma = 2 * std::fabs(value) * sigma;
      value = value * std::fabs(value);
    }
    out.hkl.push_back(row->hkl);
    out.intensity.push_back(value);
    out.sigma.push_back(sigma);
    tags.push_back(row->tag);
    anyTag = anyTag || row->tag.has_value();
  }
  if (negativeSigma > 0 && warnings) {
    warnings->push_back(FileFailure(source, firstNegative,
                                    std::to_string(negativeSigma) +
                                        " rows with a negative sigma left out")
                            .reason);
  }
  if (out.hkl.empty()) return FileFailure(source, 0, "no reflections (h k l Fo^2 sigma rows)");
  if (anyTag) {
    std::vector<int>& target = data == HklData::TwinComponents ? out.component : out.batch;
    target.reserve(tags.size());
    for (const auto& t : tags) target.push_back(t.value_or(0));
  }
  return out;
}

Result<ObservedIntensities> ReadShelxHklFile(const std::string& path, HklData data,
                                             std::vector<std::string>* warnings) {
  Result<std::string> text = ReadInputBytes(path, MaxHklBytes);
  if (!text) return Failure{text.reason()};
  return ReadShelxHkl(*text, path, 1, data, warnings);
}

}  // namespace zelka
