// zelka-cli info: what a CIF holds and what loading it would put into the model.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "calc/atom_phasing.h"
#include "calc/grid_map.h"
#include "calc/observed_amplitudes.h"
#include "core/structure_loading.h"
#include "files/cif_loading.h"
#include "files/json_text.h"
#include "files/refinement_loading.h"
#include "files/shelx_instructions.h"
#include "view/number_format.h"

namespace zelka {

namespace {

const char* const InfoUsage =
    "Usage: zelka-cli info FILE [--block N] [--json] [--reflections HKL] [--merge-duplicates]\n"
    "  Lists the data blocks of FILE, reads block N (default 0) and prints what\n"
    "  it offers and what loading all of it would put into the model, then the\n"
    "  warnings: what the reader repaired or assumed, atoms listed twice. FILE\n"
    "  may be a refinement's instructions (.res/.ins; the .hkl beside it is\n"
    "  read). Observed intensities (a .hkl, or embedded in the CIF) are merged\n"
    "  and the merging figures printed.\n"
    "  --json              the same as one JSON object\n"
    "  --merge-duplicates  merge atoms listed twice at one site into the first\n"
    "  --reflections HKL   then load only the reflections of HKL's first block (or\n"
    "                      the rows of a .hkl file); when\n"
    "                      they have Fobs but no phases and there are atoms, print\n"
    "                      k (Fobs ~ k Fcalc) and R1 (a fraction, all reflections)\n"
    "  Observed intensities are compared with the atoms as the refinement compares\n"
    "  them (dispersion, extinction, twins, its scale and weights): R1, R1 gt\n"
    "  (I > 2 sigma(I)) and wR2; a listing with Fobs and Fcalc gives k and R1.\n";

std::string Fixed(float v, int digits) { return FormatFixed(v, 7, digits); }

void PrintText(const CifReader* reader, const MapModel& model, const AtomList& atoms) {
  if (reader) {
    std::printf("blocks: %d\n", reader->blockCount);
    for (int i = 0; i < reader->blockCount; ++i)
      std::printf("  %s\n", reader->BlockListEntry(i).c_str());
    std::printf("block: %d %s\n", reader->currentBlock, model.crystal.dataName.c_str());
    std::printf("offers:%s%s%s%s\n", reader->hasCell ? " Lattice" : "",
                reader->hasSymmetry ? " Symmetry" : "", reader->hasAtoms ? " Atoms" : "",
                reader->hasReflections ? " Reflections" : "");
  } else {
    std::printf("instructions: %s\n", model.crystal.dataName.c_str());
  }
  std::printf("cell:");
  for (int i = 0; i < 6; ++i) std::printf(" %s", Fixed(model.crystal.cell()[i], 4).c_str());
  std::printf("\nH-M: %s\nHall: %s\nsymops: %d\natoms: %d\n",
              TrimmedSymbol(model.crystal.spaceGroupHM).c_str(),
              model.crystal.spaceGroupHall.c_str(), model.crystal.operationCount(),
              atoms.count());
  if (atoms.count() > 0)
    std::printf("  label type x y z Uiso occupancy multiplicity aniso U11 U22 U33 U12 U13 U23\n");
  for (const AtomSite& a : atoms.sites) {
    std::printf("  %s %s %s %s %s %s %s %d %s", a.label.c_str(), a.typeSymbol.c_str(),
                Fixed(a.x, 5).c_str(), Fixed(a.y, 5).c_str(), Fixed(a.z, 5).c_str(),
                Fixed(a.uIso, 5).c_str(), Fixed(a.occupancy, 4).c_str(), a.multiplicity,
                a.anisotropic ? "yes" : "no");
    for (float u : a.uAniso) std::printf(" %s", Fixed(u, 5).c_str());
    std::printf("\n");
  }
  std::printf("reflections: %d (Fobs %s, Fcalc %s, phases %s)\n", model.reflections.count(),
              model.reflections.HasFobs() ? "yes" : "no",
              model.reflections.HasFcalc() ? "yes" : "no",
              model.reflections.HasPhases() ? "yes" : "no");
  std::printf("unique reflections: %d\n", CountUniqueReflections(model.crystal, model.reflections));
  if (model.intensities.empty()) return;
  const MergedIntensities& m = model.merged;
  std::printf("intensities read: %d\n", m.inputCount);
  std::printf("systematic absences removed: %d\n", m.absencesRemoved);
  std::printf("omitted (OMIT): %d\n", m.omittedRemoved);
  if (model.refinement.shell) std::printf("outside SHEL limits: %d\n", m.shellRemoved);
  std::printf("unique after merging: %d (Friedel mates %s)\n", m.count(),
              m.friedelMerged ? "merged" : "kept apart");
  if (m.rint) std::printf("Rint: %.4f\n", *m.rint);
  if (m.rsigma) std::printf("Rsigma: %.4f\n", *m.rsigma);
}

/// The scale and agreement figures, one a line.
void PrintFigures(const RefinementStatistics& f) {
  std::printf("k: %.5g\nR1: %.4f (%d reflections)\n", f.scale, f.r1, f.n);
  if (f.r1Gt) std::printf("R1 gt: %.4f (%d reflections with I > 2 sigma(I))\n", *f.r1Gt, f.nGt);
  if (f.wr2) std::printf("wR2: %.4f\n", *f.wr2);
}

/// A JSON number, or null when there is none.
std::string JsonOptional(const std::optional<double>& v) {
  return v ? JsonNumber(static_cast<float>(*v)) : std::string("null");
}

void PrintJson(const CifReader* reader, const MapModel& model, const AtomList& atoms,
               const std::optional<RefinementStatistics>& figures,
               const std::vector<std::string>& warnings) {
  std::string out = "{\"blocks\":[";
  for (int i = 0; reader && i < reader->blockCount; ++i)
    out += (i ? "," : "") + JsonString(reader->BlockName(i));
  out += "],\"block\":" + JsonString(model.crystal.dataName) + ",\"cell\":[";
  for (int i = 0; i < 6; ++i) out += (i ? "," : "") + JsonNumber(model.crystal.cell()[i]);
  out += "],\"hm\":" + JsonString(TrimmedSymbol(model.crystal.spaceGroupHM));
  out += ",\"hall\":" + JsonString(model.crystal.spaceGroupHall);
  out += ",\"symops\":" + std::to_string(model.crystal.operationCount()) + ",\"atoms\":[";
  for (int i = 0; i < atoms.count(); ++i) {
    const AtomSite& a = atoms.sites[i];
    out += std::string(i ? "," : "") + "{\"label\":" + JsonString(a.label) +
           ",\"type\":" + JsonString(a.typeSymbol) + ",\"x\":" + JsonNumber(a.x) +
           ",\"y\":" + JsonNumber(a.y) + ",\"z\":" + JsonNumber(a.z) +
           ",\"uiso\":" + JsonNumber(a.uIso) + ",\"occupancy\":" + JsonNumber(a.occupancy) +
           ",\"multiplicity\":" + std::to_string(a.multiplicity) +
           ",\"aniso\":" + (a.anisotropic ? "true" : "false") + ",\"u\":[";
    for (int k = 0; k < 6; ++k) out += (k ? "," : "") + JsonNumber(a.uAniso[k]);
    out += "]}";
  }
  out += "],\"reflections\":" + std::to_string(model.reflections.count());
  out += std::string(",\"fobs\":") + (model.reflections.HasFobs() ? "true" : "false");
  out += std::string(",\"fcalc\":") + (model.reflections.HasFcalc() ? "true" : "false");
  out += std::string(",\"phases\":") + (model.reflections.HasPhases() ? "true" : "false");
  out += ",\"unique_reflections\":" +
         std::to_string(CountUniqueReflections(model.crystal, model.reflections));
  if (figures) out += ",\"k\":" + JsonNumber(static_cast<float>(figures->scale));
  out += ",\"r1\":" + JsonOptional(figures ? std::optional<double>(figures->r1) : std::nullopt) +
         ",\"r1_gt\":" + JsonOptional(figures ? figures->r1Gt : std::nullopt) +
         ",\"n_gt\":" + (figures && figures->r1Gt ? std::to_string(figures->nGt) : "null") +
         ",\"wr2\":" + JsonOptional(figures ? figures->wr2 : std::nullopt);
  if (!model.intensities.empty()) {
    const MergedIntensities& m = model.merged;
    out += ",\"reflections_read\":" + std::to_string(m.inputCount) +
           ",\"absences_removed\":" + std::to_string(m.absencesRemoved) +
           ",\"omitted_removed\":" + std::to_string(m.omittedRemoved) +
           ",\"shell_removed\":" + std::to_string(m.shellRemoved) +
           ",\"unique_merged\":" + std::to_string(m.count()) +
           ",\"friedel_merged\":" + (m.friedelMerged ? "true" : "false") +
           ",\"rint\":" + JsonOptional(m.rint) + ",\"rsigma\":" + JsonOptional(m.rsigma);
  }
  out += ",\"warnings\":[";
  for (std::size_t i = 0; i < warnings.size(); ++i) out += (i ? "," : "") + JsonString(warnings[i]);
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int RunInfo(const Args& args) {
  std::string path, reflections;
  int block = 0;
  bool json = false;
  bool mergeDuplicates = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(InfoUsage, stdout);
      return 0;
    }
    if (a == "--json") {
      json = true;
    } else if (a == "--merge-duplicates") {
      mergeDuplicates = true;
    } else if (a == "--reflections" && i + 1 < args.size()) {
      reflections = args[++i];
    } else if (a == "--block" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      const auto result = std::from_chars(n.data(), n.data() + n.size(), block);
      if (result.ec != std::errc() || result.ptr != n.data() + n.size() || block < 0) {
        std::fprintf(stderr, "zelka-cli info: bad block number '%s'\n", n.c_str());
        return 1;
      }
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      std::fputs(InfoUsage, stderr);
      return 1;
    }
  }
  if (path.empty()) {
    std::fputs(InfoUsage, stderr);
    return 1;
  }

  MapModel model;
  AtomList atoms;
  LoadReport report;
  std::optional<CifReader> reader;
  if (IsShelxInstructionsPath(path)) {
    const Status loaded = LoadStructure({path, 0, reflections}, model, atoms, &report);
    if (!loaded) {
      std::fprintf(stderr, "zelka-cli info: %s\n", loaded.reason().c_str());
      return 1;
    }
  } else {
    auto read = ReadCifFile(path);
    if (!read) {
      std::fprintf(stderr, "zelka-cli info: %s\n", read.reason().c_str());
      return 1;
    }
    reader = std::move(*read);
    if (Status chosen = ChooseBlock(*reader, block, path); !chosen) {
      std::fprintf(stderr, "zelka-cli info: %s\n", chosen.reason().c_str());
      return 1;
    }
    if (!GroupsIn(*reader).any()) {
      std::fprintf(stderr, "zelka-cli info: %s: Insufficient Data! \n", path.c_str());
      return 1;
    }
    report = LoadChosenData(*reader, model, atoms, GroupsIn(*reader));
    if (mergeDuplicates) MergeReportedDuplicates(atoms, report);
    LoadEmbeddedRefinementData(path, reader->BlockName(block), block, model, report.warnings);
    if (!reflections.empty()) {
      const Result<ReflectionsLoaded> loaded =
          LoadReflectionsFile(reflections, StatedByBlock(*reader), path, model, atoms);
      if (!loaded) {
        std::fprintf(stderr, "zelka-cli info: %s\n", loaded.reason().c_str());
        return 1;
      }
      report.warnings.insert(report.warnings.end(), loaded->warnings.begin(),
                             loaded->warnings.end());
      if (!loaded->differs.empty()) report.warnings.push_back(loaded->differs);
    }
  }
  ApplyMergedIntensities(model);
  // What was read is printed as read; the figures come from a comparison on the side.
  std::optional<RefinementStatistics> figures;
  const bool phased = model.reflections.HasFobs() && model.reflections.HasFcalc();
  if (HasIntensitiesToCompare(model, atoms) || CanPhaseFromAtoms(model, atoms) || phased) {
    const Result<RefinementStatistics> made = AgreementOfModel(model, atoms);
    if (made) {
      figures = *made;
    } else if (!phased) {
      std::fprintf(stderr, "zelka-cli info: phases from the atoms: %s\n", made.reason().c_str());
      return 1;
    } else {
      std::fprintf(stderr, "zelka-cli info: warning: no R1: %s\n", made.reason().c_str());
    }
  }
  if (json) {
    PrintJson(reader ? &*reader : nullptr, model, atoms, figures, report.warnings);
  } else {
    PrintText(reader ? &*reader : nullptr, model, atoms);
    if (figures) PrintFigures(*figures);
    std::printf("warnings: %zu\n", report.warnings.size());
    for (const std::string& warning : report.warnings) std::printf("  %s\n", warning.c_str());
  }
  return 0;
}

}  // namespace zelka
