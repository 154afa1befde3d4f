#include "model/space_group.h"

#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace zelka {

namespace {

// gemmi keeps operations in 24ths of the cell; ours are in twelfths.
constexpr int Den = gemmi::Op::DEN;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool IsAllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The table entry for a number or symbol with an optional ":" setting code.
const gemmi::SpaceGroup* FindSetting(const std::string& symbol) {
  const auto colon = symbol.find(':');
  const std::string name = Trim(symbol.substr(0, colon));
  const std::string code = colon == std::string::npos ? "" : Trim(symbol.substr(colon + 1));
  if (name.empty()) return nullptr;

  const gemmi::SpaceGroup* base = nullptr;
  if (IsAllDigits(name)) {
    if (name.size() > 3) return nullptr;
    const int number = std::atoi(name.c_str());
    if (number < 1 || number > 230) return nullptr;
    base = gemmi::find_spacegroup_by_number(number);
  } else {
    if (!code.empty()) {
      if (const auto* sg = gemmi::find_spacegroup_by_name(name + ":" + code)) return sg;
    }
    base = gemmi::find_spacegroup_by_name(name);
  }
  if (base == nullptr || code.empty()) return base;

  // A setting code: origin choice or axes (the entry's extension), or the
  // unique axis and cell choice of monoclinic settings (its qualifier).
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    if (sg.number != base->number) continue;
    if (code.size() == 1 && sg.ext != 0 && Upper(sg.ext) == Upper(code[0])) return &sg;
    if (SameNoCase(sg.qualifier, code)) return &sg;
  }
  return nullptr;
}

// Final S, Z, H or R on a symbol (blanks may stand before it) as a setting code.
std::string WithSettingSuffix(std::string symbol) {
  if (symbol.size() < 2 || symbol.find(':') != std::string::npos) return symbol;
  const char last = Upper(symbol.back());
  const char* code = nullptr;
  switch (last) {
    case 'S': code = "1"; break;
    case 'Z': code = "2"; break;
    case 'H': code = "H"; break;
    case 'R': code = "R"; break;
    default: return symbol;
  }
  symbol.pop_back();
  const std::string rest = Trim(symbol);
  if (rest.empty()) return symbol;
  return rest + ":" + code;
}

std::optional<Vec3i> TwelfthsOf(const gemmi::Op::Tran& t) {
  Vec3i out;
  for (int r = 0; r < 3; ++r) {
    const int v = ((t[r] % Den) + Den) % Den;
    if (v % 2 != 0) return std::nullopt;  // 1/24 steps cannot be held
    out[r] = v / 2;
  }
  return out;
}

std::optional<SeitzMatrix> SeitzOf(const gemmi::Op& op) {
  SeitzMatrix m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int v = op.rot[r][c];
      if (v % Den != 0 || v / Den < -1 || v / Den > 1) return std::nullopt;
      m.rotation[r][c] = v / Den;
    }
  }
  const auto t = TwelfthsOf(op.tran);
  if (!t) return std::nullopt;
  m.translation = *t;
  return m;
}

bool IsInversionAtOrigin(const SeitzMatrix& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (m.rotation[r][c] != (r == c ? -1 : 0)) return false;
    }
    if (m.translation[r] != 0) return false;
  }
  return true;
}

SeitzMatrix Negated(const SeitzMatrix& m) {
  SeitzMatrix n;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) n.rotation[r][c] = -m.rotation[r][c];
    n.translation[r] = (12 - m.translation[r]) % 12;
  }
  return n;
}

bool SameOp(const SeitzMatrix& a, const SeitzMatrix& b) {
  return a.rotation == b.rotation && a.translation == b.translation;
}

// gemmi's Hall parser indexes the translation by the principal axis even
// when a screw subscript stands on an axis that is only implied as a diagonal
// ("C 2\"1"), reading outside its arrays. Refuse such symbols before parsing;
// they are not valid Hall symbols anyway.
bool HallScrewAxesAreExplicit(const std::string& hall) {
  auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == '_'; };
  size_t i = 0;
  while (i < hall.size() && isSeparator(hall[i])) ++i;
  if (i < hall.size() && hall[i] == '-') ++i;
  while (i < hall.size() && isSeparator(hall[i])) ++i;
  ++i;  // lattice letter
  int position = 0, previousOrder = 0;
  while (i < hall.size() && hall[i] != '(') {
    while (i < hall.size() && isSeparator(hall[i])) ++i;
    if (i >= hall.size() || hall[i] == '(') break;
    size_t end = i;
    while (end < hall.size() && !isSeparator(hall[end])) ++end;
    const std::string part = hall.substr(i, end - i);
    i = end;
    ++position;
    if (part == "1") continue;
    const size_t orderAt = part[0] == '-' ? 1 : 0;
    if (orderAt >= part.size()) return false;
    const int order = part[orderAt] - '0';
    bool subscript = false, principal = false, diagonal = false;
    for (size_t k = orderAt + 1; k < part.size(); ++k) {
      const char c = part[k];
      if (c >= '1' && c <= '5') subscript = true;
      if (c == 'x' || c == 'y' || c == 'z') principal = true;
      if (c == '\'' || c == '"' || c == '*') diagonal = true;
    }
    if (subscript && !principal) {
      const bool implicitZ = position == 1 && !diagonal;
      const bool implicitX =
          position == 2 && order == 2 && !diagonal && (previousOrder == 2 || previousOrder == 4);
      if (!implicitZ && !implicitX) return false;
    }
    previousOrder = order;
  }
  return true;
}

// No Hall symbol has more than two digits in a row ("61", "(0 0 -1)",
// "(x,y,z+1/12)"); longer numbers overflow gemmi's reader of the change of
// basis.
bool HasLongNumber(const std::string& hall) {
  int run = 0;
  for (const char c : hall) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run > 2) return true;
  }
  return false;
}

std::optional<SpaceGroupInfo> GenerateFromHall(const std::string& hall) {
  if (hall.empty() || HasLongNumber(hall) || !HallScrewAxesAreExplicit(hall)) return std::nullopt;
  gemmi::GroupOps ops;
  try {
    ops = gemmi::symops_from_hall(hall.c_str());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (ops.sym_ops.empty() || ops.cen_ops.empty() ||
      ops.sym_ops.size() * ops.cen_ops.size() > static_cast<size_t>(MaxSymOps))
    return std::nullopt;

  SpaceGroupInfo info;
  for (const auto& c : ops.cen_ops) {
    const auto t = TwelfthsOf(c);
    if (!t) return std::nullopt;
    info.centrings.push_back(*t);
  }
  std::vector<SeitzMatrix> all;
  for (const auto& op : ops.sym_ops) {
    const auto m = SeitzOf(op);
    if (!m) return std::nullopt;
    all.push_back(*m);
  }
  // The identity and the zero centring lead their lists.
  const SeitzMatrix identity{{Vec3i{1, 0, 0}, Vec3i{0, 1, 0}, Vec3i{0, 0, 1}}, Vec3i{0, 0, 0}};
  const auto id = std::find_if(all.begin(), all.end(), [&](const SeitzMatrix& m) { return SameOp(m, identity); });
  const auto zero = std::find(info.centrings.begin(), info.centrings.end(), Vec3i{0, 0, 0});
  if (id == all.end() || zero == info.centrings.end()) return std::nullopt;
  std::rotate(all.begin(), id, id + 1);
  std::rotate(info.centrings.begin(), zero, zero + 1);

  info.centric = std::any_of(all.begin(), all.end(), IsInversionAtOrigin);
  if (!info.centric) {
    info.representatives = std::move(all);
    return info;
  }
  // Keep each operation whose negation is not already kept; the rest follow as (-R, -T).
  for (const SeitzMatrix& m : all) {
    const SeitzMatrix n = Negated(m);
    const bool covered = std::any_of(info.representatives.begin(), info.representatives.end(),
                                     [&](const SeitzMatrix& k) { return SameOp(k, n); });
    if (!covered) info.representatives.push_back(m);
  }
  if (info.representatives.size() * 2 != all.size()) return std::nullopt;
  return info;
}

// Generating a group from its Hall symbol compares every new operation with
// all found so far; a load asks for the same few groups again and again, so
// the answers are kept. The bound keeps a stream of odd symbols from growing
// the store without end.
std::optional<SpaceGroupInfo> FromHall(const std::string& hall) {
  constexpr std::size_t MaxKept = 256;
  static std::mutex guard;
  static std::map<std::string, std::optional<SpaceGroupInfo>, std::less<>> kept;
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = kept.find(hall); it != kept.end()) return it->second;
  }
  auto group = GenerateFromHall(hall);
  const std::lock_guard<std::mutex> lock(guard);
  if (kept.size() >= MaxKept) kept.clear();
  kept.emplace(hall, group);
  return group;
}

}  // namespace

std::optional<SpaceGroupInfo> LookUpSpaceGroup(std::string_view text) {
  // The table look-up and the Hall parser read C strings: a NUL ends the text.
  text = text.substr(0, text.find('\0'));
  std::string rest = Trim(text);
  if (rest.empty()) return std::nullopt;
  if (!(rest[0] >= '0' && rest[0] <= '9')) {
    if (StartsWithNoCase(rest, "hall")) return FromHall(Trim(rest.substr(4)));
    if (StartsWithNoCase(rest, "vola") || StartsWithNoCase(rest, "voli") ||
        StartsWithNoCase(rest, "vol1"))
      rest = Trim(rest.substr(4));
  }
  // Underscores inside a symbol ("P 2_1/c") do not count.
  rest.erase(std::remove(rest.begin(), rest.end(), '_'), rest.end());
  if (rest.empty()) return std::nullopt;
  const gemmi::SpaceGroup* sg = FindSetting(WithSettingSuffix(rest));
  if (sg == nullptr) return std::nullopt;
  return FromHall(sg->hall);
}

int ExpandSpaceGroup(std::string_view text, SymRotations& rotations, SymTranslations& translations) {
  const auto group = LookUpSpaceGroup(text);
  if (!group) return 0;
  const size_t signs = group->centric ? 2 : 1;
  if (group->centrings.size() * signs * group->representatives.size() > static_cast<size_t>(MaxSymOps))
    return 0;
  int n = 0;
  for (const Vec3i& L : group->centrings) {
    for (size_t s = 0; s < signs; ++s) {
      const int sign = s == 0 ? 1 : -1;
      for (const SeitzMatrix& m : group->representatives) {
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) rotations[n][r][c] = static_cast<float>(sign * m.rotation[r][c]);
          const int t = ((sign * m.translation[r] + L[r]) % 12 + 12) % 12;
          translations[n][r] = static_cast<float>(t) / 12.0f;
        }
        ++n;
      }
    }
  }
  return n;
}

std::vector<SymOp> SpaceGroupOperations(std::string_view text) {
  SymRotations rotations{};
  SymTranslations translations{};
  return OperationList(rotations, translations, ExpandSpaceGroup(text, rotations, translations));
}

std::vector<SymOp> OperationList(const SymRotations& rotations, const SymTranslations& translations,
                                 int count) {
  std::vector<SymOp> ops;
  ops.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count && i < MaxSymOps; ++i) ops.push_back({rotations[i], translations[i]});
  return ops;
}

std::optional<TabulatedGroup> TabulatedGroupOf(const std::vector<SymOp>& ops) {
  if (ops.empty()) return std::nullopt;
  std::vector<gemmi::Op> list;
  for (const SymOp& op : ops) {
    gemmi::Op g;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) g.rot[i][j] = static_cast<int>(std::lround(op.rotation[i][j])) * Den;
      g.tran[i] = ((static_cast<int>(std::lround(op.translation[i] * Den)) % Den) + Den) % Den;
    }
    list.push_back(g);
  }
  const gemmi::GroupOps group = gemmi::split_centering_vectors(list);
  // The search compares whole groups: a list that is not one matches nothing.
  if (static_cast<std::size_t>(group.order()) != ops.size()) return std::nullopt;
  const gemmi::SpaceGroup* found = gemmi::find_spacegroup_by_ops(group);
  if (found == nullptr) return std::nullopt;
  return TabulatedGroup{found->number, found->xhm(), found->hall};
}

int ExpandBlockSymmetry(SymbolField& hmText, const SymbolField& hallText, SymRotations& rotations,
                        SymTranslations& translations) {
  const std::string_view hm(hmText.data(), SymbolFieldLength);
  int n = ExpandSpaceGroup(hm, rotations, translations);
  if (n >= 1) {
    for (int i = 0; i < n; ++i) {
      const Mat3f& R = rotations[i];
      if (R[0][0] == -1 && R[1][1] == -1 && R[2][2] == -1) {
        const Vec3f& t = translations[i];
        if (t[0] != 0 || t[1] != 0 || t[2] != 0) {
          // Inversion off the origin: take origin choice 2 of the same group.
          hmText[SymbolFieldLength - 1] = 'Z';
          ExpandSpaceGroup(hm, rotations, translations);
          hmText[SymbolFieldLength - 1] = ' ';
        }
        break;
      }
    }
    for (int i = 0; i < SymbolFieldLength; ++i) {
      if (hmText[i] == 'Z') hmText[i] = ' ';
    }
    return n;
  }
  return ExpandSpaceGroup(std::string_view(hallText.data(), SymbolFieldLength), rotations, translations);
}

}  // namespace zelka
