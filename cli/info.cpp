// zelka-cli info: what a CIF holds and what loading it would put into the model.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gemmi/symmetry.hpp>

#include "calc/atom_phasing.h"
#include "calc/grid_map.h"
#include "calc/observed_amplitudes.h"
#include "command_table.h"
#include "commands.h"
#include "files/ccp4_map_writer.h"
#include "core/refinement_summary.h"
#include "core/structure_loading.h"
#include "files/cif_loading.h"
#include "files/json_writer.h"
#include "files/refinement_loading.h"
#include "files/shelx_instructions.h"
#include "model/displacement.h"
#include "model/symop_text.h"
#include "option_table.h"
#include "view/number_format.h"

namespace zelka {

namespace {

// Every fixed-point figure goes through FormatFixed with the same 7, so callers vary only the
// digits: 4 for the cell and occupancy, 5 for coordinates and U.
std::string Fixed(float v, int digits) { return FormatFixed(v, 7, digits); }

// An empty text stands for an absent value, so it reaches the JSON writer as an empty optional
// rather than as a string.
std::optional<std::string> Known(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Figures as precise as they are printed: the float's shortest text.
std::optional<float> AsFloat(std::optional<double> v) {
  return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

// U_iso of an isotropic atom, U_eq of an anisotropic one.
double IsotropicU(const AtomSite& atom, const CellConstants& cell) {
  return atom.anisotropic ? EquivalentIsotropicU(cell, atom.uAniso) : atom.uIso;
}

// Looks the group up from the trimmed H-M symbol together with the Hall symbol; when gemmi finds
// no group, the number stays empty.
std::optional<int> SpaceGroupNumber(const Crystal& crystal) {
  const gemmi::SpaceGroup* group =
      SpaceGroupForMap(TrimmedSymbol(crystal.spaceGroupHM), crystal.spaceGroupHall);
  return group ? std::optional<int>(group->number) : std::nullopt;
}

// A CIF's blocks, or (reader null) the refinement's instructions.
void PrintText(const CifReader* reader, const MapModel& model, const AtomList& atoms) {
  // With a reader, every block is listed and the current block's groups are named after "offers:".
  // For instructions only the data name is printed.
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
  // The six cell constants, each with four decimals.
  for (int i = 0; i < 6; ++i) std::printf(" %s", Fixed(model.crystal.cell()[i], 4).c_str());
  std::printf("\nH-M: %s\nHall: %s\nsymops: %d\natoms: %d\n",
              TrimmedSymbol(model.crystal.spaceGroupHM).c_str(),
              model.crystal.spaceGroupHall.c_str(), model.crystal.operationCount(),
              atoms.count());
  // The column header is printed only when at least one atom row follows.
  if (atoms.count() > 0)
    std::printf("  label type x y z Uiso occupancy multiplicity aniso U11 U22 U33 U12 U13 U23\n");
  for (const AtomSite& a : atoms.sites) {
    std::printf("  %s %s %s %s %s %s %s %d %s", a.label.c_str(), a.typeSymbol.c_str(),
                Fixed(a.x, 5).c_str(), Fixed(a.y, 5).c_str(), Fixed(a.z, 5).c_str(),
                Fixed(static_cast<float>(IsotropicU(a, model.crystal.cell())), 5).c_str(),
                Fixed(a.occupancy, 4).c_str(), a.multiplicity, a.anisotropic ? "yes" : "no");
    // Every atom prints its uAniso values, isotropic atoms too, so all rows have one shape; the
    // JSON gives null for isotropic atoms instead.
    for (float u : a.uAniso) std::printf(" %s", Fixed(u, 5).c_str());
    std::printf("\n");
  }
  std::printf("reflections: %d (Fobs %s, Fcalc %s, phases %s)\n", model.reflections.count(),
              model.reflections.HasFobs() ? "yes" : "no",
              model.reflections.HasFcalc() ? "yes" : "no",
              model.reflections.HasPhases() ? "yes" : "no");
  // Counted from the crystal's symmetry, so this can be smaller than the plain reflection count
  // above.
  std::printf("unique reflections: %d\n", CountUniqueReflections(model.crystal, model.reflections));
  // The merging report appears only when raw intensities were read; with reflections alone the
  // text ends here.
  if (model.intensities.empty()) return;
  const MergedIntensities& m = model.merged;
  std::printf("intensities read: %d\n", m.inputCount);
  std::printf("%s\n", AbsencesLine(m.absencesRemoved).c_str());
  std::printf("omitted (OMIT): %d\n", m.omittedRemoved);
  // The SHEL line appears only when the refinement sets shell limits, while the JSON always
  // carries shell_removed.
  if (model.refinement.shell) std::printf("outside SHEL limits: %d\n", m.shellRemoved);
  std::printf("unique after merging: %d (Friedel mates %s)\n", m.count(),
              m.friedelMerged ? "merged" : "kept apart");
  if (m.rint) std::printf("%s\n", RintLine(*m.rint).c_str());
  if (m.rsigma) std::printf("Rsigma: %.4f\n", *m.rsigma);
}

// The scale and agreement figures, one a line.
void PrintFigures(const RefinementStatistics& f) {
  std::printf("k: %.5g\n", f.scale);
  for (const std::string& line : AgreementLines(f)) std::printf("%s\n", line.c_str());
}

void PrintJson(const std::string& file, const CifReader* reader, const MapModel& model,
               const AtomList& atoms, const std::optional<RefinementStatistics>& figures,
               const std::vector<std::string>& warnings) {
  const Crystal& crystal = model.crystal;
  JsonWriter json;
  json.BeginObject().Field("file", file).Key("blocks").BeginArray();
  // The loop checks reader first, so instructions give an empty blocks array and block_index 0.
  for (int i = 0; reader && i < reader->blockCount; ++i) json.String(reader->BlockName(i));
  json.EndArray().Field("block", crystal.dataName).Field("block_index", reader ? reader->currentBlock : 0);
  json.Key("cell");
  // The cell is null only for a CIF block that offers no lattice; instructions always print their
  // cell as an array.
  if (!reader || reader->hasCell) {
    json.BeginArray();
    for (float v : crystal.cell()) json.Number(v);
    json.EndArray();
  } else {
    json.Null();
  }
  json.Field("hm", Known(TrimmedSymbol(crystal.spaceGroupHM)))
      .Field("hall", Known(crystal.spaceGroupHall))
      .Field("space_group_number", SpaceGroupNumber(crystal))
      .Field("symops", crystal.operationCount())
      .Key("operations")
      .BeginArray();
  // Each operation is written as its text triplet, in the order crystal.symOps holds them.
  for (const SymOp& op : crystal.symOps) json.String(FormatSymopTriplet(op.rotation, op.translation));
  json.EndArray().Key("atoms").BeginArray();
  for (const AtomSite& a : atoms.sites) {
    json.BeginObject()
        .Field("label", a.label)
        .Field("type", Known(a.typeSymbol))
        .Field("x", a.x)
        .Field("y", a.y)
        .Field("z", a.z)
        .Field("uiso", static_cast<float>(IsotropicU(a, crystal.cell())))
        .Field("occupancy", a.occupancy)
        .Field("multiplicity", a.multiplicity)
        .Field("aniso", a.anisotropic != 0)
        .Key("u");
    if (a.anisotropic) {
      json.BeginArray();
      for (float u : a.uAniso) json.Number(u);
      json.EndArray();
    } else {
      json.Null();
    }
    json.EndObject();
  }
  // Each figure is null when there is no comparison or when the comparison lacks that figure; n_gt
  // appears only alongside r1_gt.
  json.EndArray()
      .Field("reflections", model.reflections.count())
      .Field("fobs", model.reflections.HasFobs())
      .Field("fcalc", model.reflections.HasFcalc())
      .Field("phases", model.reflections.HasPhases())
      .Field("unique_reflections", CountUniqueReflections(crystal, model.reflections))
      .Field("k", figures ? AsFloat(figures->scale) : std::nullopt)
      .Field("r1", figures ? AsFloat(figures->r1) : std::nullopt)
      .Field("r1_gt", figures ? AsFloat(figures->r1Gt) : std::nullopt)
      .Field("n_gt", figures && figures->r1Gt ? std::optional<int>(figures->nGt) : std::nullopt)
      .Field("wr2", figures ? AsFloat(figures->wr2) : std::nullopt);
  // The merging of observed intensities; null without them.
  json.Key("merging");
  if (!model.intensities.empty()) {
    const MergedIntensities& m = model.merged;
    json.BeginObject()
        .Field("reflections_read", m.inputCount)
        .Field("absences_removed", m.absencesRemoved)
        .Field("omitted_removed", m.omittedRemoved)
        .Field("shell_removed", m.shellRemoved)
        .Field("unique_merged", m.count())
        .Field("friedel_merged", m.friedelMerged)
        .Field("rint", AsFloat(m.rint))
        .Field("rsigma", AsFloat(m.rsigma))
        .EndObject();
  } else {
    json.Null();
  }
  json.Key("warnings")
      .BeginArray();
  for (const std::string& warning : warnings) json.String(warning);
  json.EndArray().EndObject();
  std::printf("%s\n", json.Text().c_str());
}

// The blocks that hold something to load, for the message about one that does not.
std::string BlocksWithData(CifReader reader) {
  // Works on its own copy of the reader, so moving currentBlock here leaves the caller's block
  // untouched. Blocks that fail to read are left out rather than reported. Indices are joined with
  // commas, for example "1, 3".
  std::string list;
  for (int i = 0; i < reader.blockCount; ++i) {
    reader.currentBlock = i;
    if (reader.ReadBlock() && GroupsIn(reader).any()) list += (list.empty() ? "" : ", ") + std::to_string(i);
  }
  return list;
}

}  // namespace

// Loads either SHELX instructions through LoadStructure or one CIF block through a reader, then
// summarises the refinement and prints text or JSON. The reader stays empty for instructions, and
// that is how both printers tell the two cases apart.
int RunInfo(const ParsedArgs& args) {
  const std::string_view name = InfoCommand().name;
  const std::string& path = args.operands.front();
  const std::string reflections = args.Text("--reflections");
  const int block = static_cast<int>(args.Number("--block", 0));

  MapModel model;
  AtomList atoms;
  LoadReport report;
  std::optional<CifReader> reader;
  if (IsShelxInstructionsPath(path)) {
    // Instructions have no blocks, so block 0 is passed and --block plays no part on this path.
    const Status loaded = LoadStructure({path, 0, reflections}, model, atoms, &report);
    if (!loaded) return RunFailure(name, path, loaded.reason());
  } else {
    auto read = ReadCifFile(path);
    if (!read) return RunFailure(name, path, read.reason());
    reader = std::move(*read);
    // Checked before ReadBlock so the message can give the block count, for example --block 3 on a
    // two-block file gives "no block 3 (the file has 2)".
    if (block >= reader->blockCount) {
      return RunFailure(name, path,
                        "no block " + std::to_string(block) + " (the file has " +
                            std::to_string(reader->blockCount) + ")");
    }
    reader->currentBlock = block;
    if (Status read = reader->ReadBlock(); !read) return RunFailure(name, path, read.reason());
    // A block holding none of the four groups fails with a message that lists the other blocks
    // which do hold one, or says that none does.
    if (!GroupsIn(*reader).any()) {
      const std::string others = BlocksWithData(*reader);
      return RunFailure(name, path,
                        "block " + std::to_string(block) + " (" + reader->BlockName(block) +
                            ") holds no cell, symmetry, atoms or reflections" +
                            (others.empty() ? std::string("; nor does any other block")
                                            : "; try --block with one of " + others));
    }
    Result<LoadReport> loaded = LoadBlockWithReflections(
        *reader, path, reflections, args.Has("--merge-duplicates"), model, atoms);
    // This failure is reported under the --reflections path rather than the CIF path.
    if (!loaded) return RunFailure(name, reflections, loaded.reason());
    report = std::move(*loaded);
  }
  // Applied only on the instructions path, after loading and before PrintText and PrintJson read
  // model.merged.
  if (!reader) ApplyMergedIntensities(model);
  // What was read is printed as read; the figures come from a comparison on the side.
  const RefinementSummary summary = SummariseRefinement(model, atoms);
  const std::optional<RefinementStatistics>& figures = summary.agreement;
  // A failed summary stops the command only when there is no listing. With a listing, info still
  // prints what was read and warns that there is no R1.
  if (!summary.failure.empty()) {
    if (!summary.listing) return RunFailure(name, path, "phases from the atoms: " + summary.failure);
    std::fprintf(stderr, "zelka-cli info: warning: no R1: %s\n", summary.failure.c_str());
  }
  if (args.Has("--json")) {
    // &*reader passes a pointer to the held CifReader; null tells the printer the input was
    // instructions.
    PrintJson(path, reader ? &*reader : nullptr, model, atoms, figures, report.warnings);
  } else {
    PrintText(reader ? &*reader : nullptr, model, atoms);
    if (figures) PrintFigures(*figures);
    // The count is printed even when it is zero, so the text always ends with a warnings line.
    std::printf("warnings: %zu\n", report.warnings.size());
    for (const std::string& warning : report.warnings) std::printf("  %s\n", warning.c_str());
  }
  return ExitSuccess;
}

}  // namespace zelka
