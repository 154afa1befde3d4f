#include "files/shelx_instructions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "files/shelx_symmetry.h"
#include "files/input_bytes.h"
#include "files/text_words.h"
#include "model/displacement.h"
#include "model/element_symbol.h"
#include "model/space_group_naming.h"
#include "model/symop_text.h"

namespace zelka {

namespace {

// Instruction files of real structures are a few hundred kilobytes; a
// protein's may reach some megabytes.
constexpr std::size_t MaxInstructionBytes = 64u << 20;

// Every instruction name of the format; a line whose first word is none of
// these is an atom (or a residual peak).
const std::unordered_set<std::string>& InstructionNames() {
  static const std::unordered_set<std::string> names{
      "TITL", "CELL", "ZERR", "LATT", "SYMM", "SFAC", "DISP", "UNIT", "LAUE", "REM",  "MORE",
      "TIME", "END",  "HKLF", "OMIT", "SHEL", "BASF", "TWIN", "EXTI", "SWAT", "HOPE", "MERG",
      "SPEC", "RESI", "MOVE", "ANIS", "AFIX", "HFIX", "FRAG", "FEND", "EXYZ", "EADP", "EQIV",
      "CONN", "PART", "BIND", "FREE", "DFIX", "DANG", "BUMP", "SAME", "SADI", "CHIV", "FLAT",
      "DELU", "SIMU", "DEFS", "ISOR", "NCSY", "SUMP", "L.S.", "CGLS", "BLOC", "DAMP", "STIR",
      "WGHT", "FVAR", "BOND", "CONF", "MPLA", "RTAB", "HTAB", "LIST", "ACTA", "SIZE", "TEMP",
      "WPDB", "FMAP", "GRID", "PLAN", "MOLE", "NEUT", "ABIN", "ANSC", "ANSR", "NOTR", "XNPD",
      "RIGU", "TWST", "PRIG", "WIGL", "BEDE", "LONE", "SHEL", "DELU", "EGEN", "FLAP", "REST",
      "ISOT", "SADI", "BLOC", "INIT", "POLY"};
  return names;
}

// An instruction, also one applied to residues: SADI_CCF3, DFIX_2 (atom
// names themselves never hold an underscore).
bool IsInstruction(const std::string& name) {
  return InstructionNames().count(name.substr(0, name.find('_'))) > 0;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One instruction with its continuation lines joined.
struct Record {
  long line = 0;                   // line of the source the record starts on
  std::string written;             // first word as written (an atom's label)
  std::string name;                // first word, upper case
  std::vector<std::string> words;  // the words after the name
  std::string rest;                // the text after the name on its first line (TITL, SYMM)
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (const std::string_view word : SplitWords(text)) words.emplace_back(word);
  return words;
}

// The text split into instructions: comment lines (REM, a leading blank, '!'
// to the end of a line) dropped and '=' continuing a line onto the next. The
// lines after END are kept too: the residual peaks are listed there.
std::vector<Record> Records(std::string_view text, long firstLine) {
  std::vector<Record> records;
  std::size_t pos = 0;
  long line = firstLine - 1;
  bool continuing = false;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!continuing && (raw.empty() || std::isspace(static_cast<unsigned char>(raw[0])))) continue;
    std::string_view body = raw.substr(0, raw.find('!'));
    const bool first = !continuing;
    if (first) {
      const std::vector<std::string> words = Words(body);
      if (words.empty()) continue;
      Record r;
      r.line = line;
      r.written = words[0];
      r.name = Upper(words[0]);
      if (r.name == "REM") continue;
      const std::size_t after = std::min(body.find(words[0]) + words[0].size(), body.size());
      if (r.name == "TITL") {
        // The title is free text; '=' and '!' belong to it.
        r.rest = std::string(raw.substr(std::min(raw.find(words[0]) + words[0].size(), raw.size())));
        records.push_back(std::move(r));
        continue;
      }
      records.push_back(std::move(r));
      body = body.substr(after);
    }
    const std::size_t equals = body.find('=');
    continuing = equals != std::string_view::npos;
    if (continuing) body = body.substr(0, equals);
    Record& r = records.back();
    if (first) r.rest = std::string(body);
    const std::vector<std::string> more = Words(body);
    r.words.insert(r.words.end(), more.begin(), more.end());
  }
  return records;
}

std::optional<double> Number(const std::string& word) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  const auto read = std::from_chars(begin, end, value);
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> Integer(const std::string& word) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  const auto read = std::from_chars(begin, end, value);
  if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

class Reader {
 public:
  Reader(std::string source, long firstLine) : source_(std::move(source)), firstLine_(firstLine) {}

  Result<ShelxInstructions> Read(std::string_view text) {
    records_ = Records(text, firstLine_);
    // Free variables first: parameters anywhere may refer to them.
    for (const Record& r : records_) {
      if (r.name != "FVAR") continue;
      for (const std::string& w : r.words) {
        const auto v = Number(w);
        if (!v) return Fail(r, "FVAR value '" + w + "' is not a number");
        if (std::fabs(*v) > 1e6) return Fail(r, "FVAR value " + w + " is beyond any parameter");
        out_.freeVariables.push_back(*v);
      }
    }
    if (!out_.freeVariables.empty()) out_.details.scale = out_.freeVariables.front();
    bool haveCell = false;
    std::vector<SymOp> symm;
    for (const Record& r : records_) {
      if (r.name == "CELL") {
        if (Status s = ReadCell(r); !s) return Failure{s.reason()};
        haveCell = true;
      } else if (r.name == "LATT") {
        const auto n = r.words.empty() ? std::nullopt : Integer(r.words[0]);
        if (!n) return Fail(r, "LATT needs a whole number");
        out_.latt = *n;
      } else if (r.name == "SYMM") {
        const auto op = ParseSymopTriplet(Trimmed(r.rest));
        if (!op) return Fail(r, "SYMM '" + Trimmed(r.rest) + "' is not a symmetry operation");
        symm.push_back(SymOp{op->rotation, op->translation});
      } else if (Status s = ReadInstruction(r); !s) {
        return Failure{s.reason()};
      }
      if (r.name == "HKLF" || r.name == "END") break;
    }
    if (!haveCell) return Failure{FileFailure(source_, 0, "no CELL instruction")};
    Result<std::vector<SymOp>> ops = OperationsOfLattice(out_.latt, symm);
    if (!ops) return Failure{FileFailure(source_, lattLine(), ops.reason())};
    out_.crystal.symOps = std::move(*ops);
    if (!IsClosedGroup(out_.crystal.symOps))
      Warn(lattLine(), "LATT and SYMM do not form a group; the operations are used as given");
    if (const auto name = NameOfOperations(out_.crystal.symOps)) {
      out_.crystal.spaceGroupHM = SymbolFieldOf(name->hm);
      out_.crystal.spaceGroupHall = name->hall;
      out_.crystal.hasHMSymbol = true;
    }
    out_.details.friedelMerged = out_.latt > 0 || (out_.details.merge && *out_.details.merge >= 3);
    bool ended = false;
    for (const Record& r : records_) {
      if (r.name == "END" || r.name == "HKLF") ended = true;
      // After the data instruction only the residual peaks are read.
      if (ended) {
        if (IsPeak(r) && r.words.size() >= 4) {
          if (Status s = ReadAtom(r); !s) out_.warnings.push_back(s.reason() + " (peak not read)");
        }
        continue;
      }
      if (IsInstruction(r.name)) continue;
      if (r.name[0] == '+') {
        Warn(r.line, "included file " + r.written.substr(1) + " is not read");
        continue;
      }
      if (Status s = ReadAtom(r); !s) return Failure{s.reason()};
    }
    CheckCounts();
    return std::move(out_);
  }

 private:
  static std::string Trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
  }

  Failure Fail(const Record& r, const std::string& what) const {
    return FileFailure(source_, r.line, what);
  }
  void Warn(long line, const std::string& what) {
    out_.warnings.push_back(FileFailure(source_, line, what).reason);
  }
  long lattLine() const {
    for (const Record& r : records_)
      if (r.name == "LATT") return r.line;
    return 0;
  }

  // The numbers of a record from word `from` on; fails on the first word that
  // is not a number.
  Result<std::vector<double>> Numbers(const Record& r, std::size_t from = 0) const {
    std::vector<double> values;
    for (std::size_t i = from; i < r.words.size(); ++i) {
      const auto v = Number(r.words[i]);
      if (!v) return Fail(r, r.name + ": '" + r.words[i] + "' is not a number");
      values.push_back(*v);
    }
    return values;
  }

  // A parameter as written: |v| <= 5 refined as it stands, 10 + x fixed at x,
  // and +-(10m + p) for m >= 2 tied to free variable m: p fv(m) when positive,
  // p (fv(m) - 1) when negative (then p = v + 10m, so -21 gives 1 - fv(2)).
  Result<double> Decode(const Record& r, double v) const {
    const double a = std::fabs(v);
    if (a <= 5) return v;
    if (a < 15) return v > 0 ? v - 10 : v + 10;
    const double m = std::floor((a + 5) / 10);
    const std::size_t count = out_.freeVariables.size();
    if (m > static_cast<double>(count)) {
      return Fail(r, "the parameter " + Format(v) + " refers to free variable " +
                         (m < 1e9 ? std::to_string(static_cast<long>(m)) : std::string("(absurd)")) +
                         ", but FVAR gives " + std::to_string(count));
    }
    const double fv = out_.freeVariables[static_cast<std::size_t>(m) - 1];
    return v > 0 ? (v - 10 * m) * fv : (v + 10 * m) * (fv - 1);
  }

  static std::string Format(double v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
  }

  Status ReadCell(const Record& r) {
    Result<std::vector<double>> v = Numbers(r);
    if (!v) return Failure{v.reason()};
    if (v->size() != 7) return Fail(r, "CELL needs the wavelength and six cell constants");
    CellConstants cell;
    for (int i = 0; i < 6; ++i) cell[i] = static_cast<float>((*v)[i + 1]);
    if (!out_.crystal.SetCell(cell))
      return Fail(r, "the cell is degenerate (a length not positive or angles enclosing no volume)");
    if ((*v)[0] <= 0 || (*v)[0] > 10) Warn(r.line, "CELL wavelength " + Format((*v)[0]) + " A is not usable");
    else out_.details.wavelength = (*v)[0];
    return {};
  }

  Status ReadInstruction(const Record& r) {
    const std::string& n = r.name;
    if (n == "TITL") {
      out_.title = Trimmed(r.rest);
    } else if (n == "SFAC") {
      return ReadSfac(r);
    } else if (n == "DISP") {
      if (r.words.size() < 3) return Fail(r, "DISP needs an element, f' and f''");
      const auto f1 = Number(r.words[1]), f2 = Number(r.words[2]);
      if (!f1 || !f2) return Fail(r, "DISP: f' and f'' must be numbers");
      SetDispersion(r.words[0], *f1, *f2);
    } else if (n == "UNIT") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      out_.unitCounts = *v;
      unitLine_ = r.line;
    } else if (n == "ZERR") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      if (v->size() != 7) Warn(r.line, "ZERR needs Z and six standard uncertainties");
    } else if (n == "EXTI") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      const double x = v->empty() ? 0 : (*v)[0];
      Result<double> value = Decode(r, x);
      if (!value) return Failure{value.reason()};
      if (*value < 0) Warn(r.line, "EXTI " + Format(*value) + " is negative; no extinction applied");
      else out_.details.extinction = *value;
    } else if (n == "TWIN") {
      return ReadTwin(r);
    } else if (n == "BASF") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      for (double b : *v) {
        Result<double> value = Decode(r, b);
        if (!value) return Failure{value.reason()};
        basf_.push_back(*value);
      }
      basfLine_ = r.line;
    } else if (n == "OMIT") {
      return ReadOmit(r);
    } else if (n == "SHEL") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      const double dmax = v->size() > 0 ? (*v)[0] : 1e30;
      const double dmin = v->size() > 1 ? (*v)[1] : 0;
      if (dmax <= 0 || dmin < 0 || dmin >= dmax) {
        Warn(r.line, "SHEL limits " + Format(dmax) + " " + Format(dmin) + " select nothing; ignored");
      } else {
        out_.details.shell = std::array<double, 2>{dmax, dmin};
      }
    } else if (n == "MERG") {
      const auto m = r.words.empty() ? std::optional<int>(2) : Integer(r.words[0]);
      if (!m || *m < 0 || *m > 4) return Fail(r, "MERG needs 0 to 4");
      out_.details.merge = *m;
    } else if (n == "WGHT") {
      Result<std::vector<double>> v = Numbers(r);
      if (!v) return Failure{v.reason()};
      const double a = v->size() > 0 ? (*v)[0] : 0.1;
      const double b = v->size() > 1 ? (*v)[1] : 0;
      if (v->size() > 2 && ((*v)[2] != 0 || (v->size() > 3 && (*v)[3] != 0) ||
                            (v->size() > 4 && (*v)[4] != 0)))
        Warn(r.line, "WGHT terms beyond a and b are not applied");
      out_.details.weight = std::array<double, 2>{a, b};
    } else if (n == "HKLF") {
      const auto h = r.words.empty() ? std::nullopt : Integer(r.words[0]);
      if (!h) return Fail(r, "HKLF needs the data type (3, 4 or 5)");
      if (*h != 3 && *h != 4 && *h != 5 && *h != -3 && *h != -4 && *h != -5)
        Warn(r.line, "HKLF " + std::to_string(*h) + " data are not read (only 3, 4 and 5)");
      out_.hklf = *h < 0 ? -*h : *h;
      out_.details.hklf = out_.hklf;
      out_.details.hklf5 = out_.hklf == 5;
      if (r.words.size() > 2) {
        Result<std::vector<double>> v = Numbers(r, 1);
        if (!v) return Failure{v.reason()};
        const std::vector<double> identity{1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::size_t i = 0; i < v->size() && i < identity.size(); ++i)
          if ((*v)[i] != identity[i]) {
            Warn(r.line, "HKLF scale or index matrix not applied; the data are read as they are");
            break;
          }
      }
    }
    return {};
  }

  void SetDispersion(const std::string& type, double f1, double f2) {
    const std::string element = ElementSymbol(type, "");
    const std::string symbol = element.empty() ? type : element;
    for (DispersionTerm& d : out_.details.dispersion)
      if (d.typeSymbol == symbol) {
        d.fPrime = f1;
        d.fDoublePrime = f2;
        return;
      }
    out_.details.dispersion.push_back({symbol, f1, f2});
  }

  Status ReadSfac(const Record& r) {
    sfacLine_ = r.line;
    // The long form: one element followed by its coefficients
    // (a1 b1 a2 b2 a3 b3 a4 b4 c f' f'' mu r wt).
    if (r.words.size() >= 2 && Number(r.words[1])) {
      Result<std::vector<double>> v = Numbers(r, 1);
      if (!v) return Failure{v.reason()};
      if (v->size() < 11) return Fail(r, "SFAC with coefficients needs at least nine of them, f' and f''");
      out_.scatteringTypes.push_back(r.words[0]);
      SetDispersion(r.words[0], (*v)[9], (*v)[10]);
      return {};
    }
    for (const std::string& w : r.words) out_.scatteringTypes.push_back(w);
    return {};
  }

  Status ReadTwin(const Record& r) {
    Result<std::vector<double>> v = Numbers(r);
    if (!v) return Failure{v.reason()};
    std::vector<double> m{-1, 0, 0, 0, -1, 0, 0, 0, -1};
    int n = 2;
    if (v->size() >= 9) std::copy_n(v->begin(), 9, m.begin());
    else if (!v->empty() && v->size() != 1) return Fail(r, "TWIN needs nine matrix elements (and N)");
    const double nValue = v->size() == 10 ? (*v)[9] : v->size() == 1 ? (*v)[0] : 2;
    if (nValue != std::floor(nValue) || nValue == 0 || std::fabs(nValue) > 24)
      return Fail(r, "TWIN N " + Format(nValue) + " is not a number of components");
    n = static_cast<int>(nValue);
    twinLine_ = r.line;
    std::array<std::array<int, 3>, 3> matrix{};
    for (int i = 0; i < 9; ++i) {
      const double rounded = std::round(m[i]);
      if (std::fabs(m[i] - rounded) > 1e-4 || std::fabs(rounded) > 100) {
        Warn(r.line, "TWIN matrix element " + Format(m[i]) +
                         " is not a whole number; the twin is not modelled");
        return {};
      }
      matrix[i / 3][i % 3] = static_cast<int>(rounded);
    }
    const long det =
        static_cast<long>(matrix[0][0]) * (matrix[1][1] * matrix[2][2] - matrix[1][2] * matrix[2][1]) -
        static_cast<long>(matrix[0][1]) * (matrix[1][0] * matrix[2][2] - matrix[1][2] * matrix[2][0]) +
        static_cast<long>(matrix[0][2]) * (matrix[1][0] * matrix[2][1] - matrix[1][1] * matrix[2][0]);
    if (det != 1 && det != -1) {
      Warn(r.line, "TWIN matrix has determinant " + std::to_string(det) +
                       ", not +1 or -1; the twin is not modelled");
      return {};
    }
    twinMatrix_ = matrix;
    twinCount_ = n;
    return {};
  }

  Status ReadOmit(const Record& r) {
    Result<std::vector<double>> v = Numbers(r);
    if (!v) return Failure{v.reason()};
    if (v->size() == 3 && std::all_of(v->begin(), v->end(),
                                       [](double x) { return x == std::floor(x) && std::fabs(x) < 1e6; })) {
      out_.details.omitted.push_back(
          Vec3i{static_cast<int>((*v)[0]), static_cast<int>((*v)[1]), static_cast<int>((*v)[2])});
    } else if (v->size() <= 2) {
      Warn(r.line, "OMIT s 2theta (rejecting by intensity and angle) is not applied");
    } else {
      return Fail(r, "OMIT needs h k l (whole numbers) or s 2theta");
    }
    return {};
  }

  static bool IsPeak(const Record& r) {
    return r.name.size() >= 2 && r.name[0] == 'Q' &&
           std::all_of(r.name.begin() + 1, r.name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  }

  Status ReadAtom(const Record& r) {
    const bool peak = IsPeak(r);
    if (r.words.size() < 4) {
      Warn(r.line, "'" + r.name + "' is neither an instruction read here nor an atom; ignored");
      return {};
    }
    const auto sfac = Integer(r.words[0]);
    if (!sfac) {
      Warn(r.line, "'" + r.name + "' is neither an instruction read here nor an atom; ignored");
      return {};
    }
    Result<std::vector<double>> v = Numbers(r, 1);
    if (!v) return Failure{v.reason()};
    const std::string& label = r.written;
    std::array<double, 3> xyz{};
    for (int i = 0; i < 3; ++i) {
      Result<double> c = Decode(r, (*v)[i]);
      if (!c) return Failure{c.reason()};
      xyz[i] = *c;
    }
    if (peak) {
      ResidualPeak p;
      p.label = label;
      p.x = static_cast<float>(xyz[0]);
      p.y = static_cast<float>(xyz[1]);
      p.z = static_cast<float>(xyz[2]);
      if (v->size() >= 6) p.height = static_cast<float>(v->back());
      out_.peaks.push_back(p);
      return {};
    }
    if (*sfac < 1 || *sfac > static_cast<int>(out_.scatteringTypes.size()))
      return Fail(r, "atom " + label + " has scattering type " + std::to_string(*sfac) + ", but SFAC lists " +
                         std::to_string(out_.scatteringTypes.size()));
    const std::size_t uCount = v->size() > 4 ? v->size() - 4 : 0;
    if (uCount != 0 && uCount != 1 && uCount != 6)
      return Fail(r, "atom " + label + " has " + std::to_string(uCount) +
                         " displacement values; one (Uiso) or six (Uij) are read");
    AtomSite site;
    site.label = label;
    const std::string& type = out_.scatteringTypes[static_cast<std::size_t>(*sfac) - 1];
    const std::string element = ElementSymbol(type, "");
    site.typeSymbol = (element.empty() ? type : element).substr(0, MaxTypeSymbol);
    site.x = static_cast<float>(xyz[0]);
    site.y = static_cast<float>(xyz[1]);
    site.z = static_cast<float>(xyz[2]);
    Result<double> sof = Decode(r, v->size() > 3 ? (*v)[3] : 11.0);
    if (!sof) return Failure{sof.reason()};
    // The file's occupancy carries the site's share of the general position.
    const int ops = out_.crystal.operationCount();
    site.multiplicity = SiteMultiplicity(out_.crystal.symOps, {site.x, site.y, site.z});
    site.occupancy = static_cast<float>(*sof * ops / std::max(site.multiplicity, 1));
    bool riding = false;
    if (uCount == 6) {
      std::array<double, 6> u{};
      for (int i = 0; i < 6; ++i) {
        Result<double> value = Decode(r, (*v)[4 + i]);
        if (!value) return Failure{value.reason()};
        u[i] = *value;
      }
      // The file orders U11 U22 U33 U23 U13 U12.
      site.anisotropic = 1;
      site.uAniso = {static_cast<float>(u[0]), static_cast<float>(u[1]), static_cast<float>(u[2]),
                     static_cast<float>(u[5]), static_cast<float>(u[4]), static_cast<float>(u[3])};
      site.uIso = static_cast<float>(EquivalentIsotropicU(out_.crystal.cell(), site.uAniso));
    } else {
      const double written = uCount == 1 ? (*v)[4] : 0.05;
      if (written < -0.5 && written > -5) {
        riding = true;
        if (!lastUeq_) {
          Warn(r.line, "atom " + label + " rides on a previous atom's U, but none is given; U = 0.05 taken");
          site.uIso = 0.05f;
        } else {
          site.uIso = static_cast<float>(-written * *lastUeq_);
        }
      } else {
        Result<double> value = Decode(r, written);
        if (!value) return Failure{value.reason()};
        site.uIso = static_cast<float>(*value);
      }
    }
    if (!riding && site.typeSymbol != "H" && site.typeSymbol != "D") lastUeq_ = site.uIso;
    AppendSite(out_.atoms, site);
    return {};
  }

  void CheckCounts() {
    if (sfacLine_ && !out_.unitCounts.empty() && out_.unitCounts.size() != out_.scatteringTypes.size())
      Warn(unitLine_, "UNIT gives " + std::to_string(out_.unitCounts.size()) + " numbers for " +
                          std::to_string(out_.scatteringTypes.size()) + " SFAC types");
    if (twinCount_ != 0) {
      // Components: M^k for k < |N|, and their inversions when N is negative.
      std::vector<std::array<std::array<int, 3>, 3>> matrices;
      std::array<std::array<int, 3>, 3> power{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      const int n = std::abs(twinCount_);
      for (int k = 0; k < n; ++k) {
        matrices.push_back(power);
        std::array<std::array<int, 3>, 3> next{};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) next[i][j] += power[i][l] * (*twinMatrix_)[l][j];
        power = next;
      }
      if (twinCount_ < 0) {
        for (int k = 0; k < n; ++k) {
          auto inverted = matrices[static_cast<std::size_t>(k)];
          for (auto& row : inverted)
            for (int& e : row) e = -e;
          matrices.push_back(inverted);
        }
      }
      const std::size_t further = matrices.size() - 1;
      std::vector<double> fractions = basf_;
      if (fractions.size() < further) {
        Warn(twinLine_, "TWIN has " + std::to_string(further + 1) + " components but BASF gives " +
                            std::to_string(basf_.size()) +
                            " fractions; the others share what is left equally");
        double given = 0;
        for (double f : fractions) given += f;
        const double share = std::max(0.0, 1 - given) / static_cast<double>(further + 1 - fractions.size());
        fractions.resize(further, share);
      }
      for (std::size_t k = 0; k < further; ++k)
        out_.details.twins.push_back({matrices[k + 1], fractions[k]});
    }
    if (twinCount_ == 0 && out_.details.hklf5) {
      // HKLF 5 rows carry their components' indices: only the fractions matter.
      const std::array<std::array<int, 3>, 3> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      for (double f : basf_) out_.details.twins.push_back({identity, f});
    } else if (twinCount_ == 0 && !basf_.empty()) {
      Warn(basfLine_, "BASF without TWIN or HKLF 5 (batch scales) is not applied");
    }
    double sum = 0;
    for (double f : basf_) {
      if (f < 0 || f > 1) Warn(basfLine_, "BASF " + Format(f) + " lies outside 0 to 1");
      sum += f;
    }
    if (sum > 1) Warn(basfLine_, "the BASF fractions add up to more than 1");
  }

  std::string source_;
  long firstLine_;
  std::vector<Record> records_;
  ShelxInstructions out_;
  std::optional<double> lastUeq_;
  std::vector<double> basf_;
  long basfLine_ = 0, twinLine_ = 0, unitLine_ = 0, sfacLine_ = 0;
  std::optional<std::array<std::array<int, 3>, 3>> twinMatrix_;
  int twinCount_ = 0;
};

}  // namespace

Result<ShelxInstructions> ReadShelxInstructions(std::string_view text, const std::string& source,
                                                long firstLine) {
  Reader reader(source, firstLine);
  return reader.Read(text);
}

Result<ShelxInstructions> ReadShelxInstructionsFile(const std::string& path) {
  Result<std::string> text = ReadInputBytes(path, MaxInstructionBytes);
  if (!text) return Failure{text.reason()};
  return ReadShelxInstructions(*text, path);
}

bool IsShelxInstructionsPath(const std::string& path) {
  if (path.size() < 4) return false;
  const std::string ext = Upper(std::string_view(path).substr(path.size() - 4));
  return ext == ".RES" || ext == ".INS";
}

}  // namespace zelka
