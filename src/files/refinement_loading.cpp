#include "files/refinement_loading.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/cif_embedded_texts.h"
#include "files/cif_loading.h"
#include "files/cif_refinement_details.h"
#include "files/cif_reader.h"
#include "files/shelx_hkl_reader.h"
#include "files/shelx_instructions.h"
#include "files/input_bytes.h"

namespace zelka {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  return true;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// The instructions' details in place of the model's, keeping dispersion read
// from elsewhere when they give none.
void TakeDetails(RefinementDetails details, MapModel& model) {
  if (details.dispersion.empty()) details.dispersion = std::move(model.refinement.dispersion);
  model.refinement = std::move(details);
}

// Whether the text names a tag that starts "_shelx_" or "_iucr_refine_" (any case).
bool MentionsRefinementTexts(std::string_view text) {
  for (std::size_t i = text.find('_'); i != std::string_view::npos; i = text.find('_', i + 1)) {
    const std::string_view rest = text.substr(i);
    if (StartsWithNoCase(rest, "_shelx_") || StartsWithNoCase(rest, "_iucr_refine_")) return true;
  }
  return false;
}

}  // namespace

Status LoadShelxStructure(const std::string& path, MapModel& model, AtomList& atoms,
                          std::vector<std::string>& warnings) {
  Result<ShelxInstructions> read = ReadShelxInstructionsFile(path);
  if (!read) return read.failure();
  ShelxInstructions& ins = *read;
  ReleaseModel(model);
  model = MapModel{};
  model.crystal = std::move(ins.crystal);
  model.crystal.dataName = std::filesystem::path(path).stem().string().substr(0, MaxBlockNameLength);
  model.refinement = std::move(ins.details);
  atoms = std::move(ins.atoms);
  Append(warnings, ins.warnings);
  return {};
}

Status LoadShelxIntensities(const std::string& path, MapModel& model,
                            std::vector<std::string>& warnings) {
  Result<ObservedIntensities> read =
      ReadShelxHklFile(path, HklDataOf(model.refinement.hklf), &warnings);
  if (!read) return read.failure();
  model.reflections.Release();
  model.merged = MergedIntensities{};
  model.intensities = std::move(*read);
  return {};
}

bool LooksLikeCif(const std::string& path) {
  Result<std::string> text = ReadInputBytes(path, MaxCifTextLength);
  if (!text) return true;  // the CIF path names why it cannot be read
  std::string_view t = *text;
  std::size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  t = t.substr(i);
  return t.empty() || t[0] == '#' || t[0] == '_' || StartsWithNoCase(t, "data_") ||
         StartsWithNoCase(t, "loop_") || StartsWithNoCase(t, "global_");
}

void LoadEmbeddedRefinementData(const std::string& path, const std::string& blockName,
                                int block, MapModel& model, std::vector<std::string>& warnings) {
  Result<std::string> bytes = ReadInputBytes(path, MaxCifTextLength);
  if (!bytes) return;
  // What the block states in its own items; embedded instructions replace it.
  RefinementDetails stated = ReadCifRefinementDetails(*bytes, block);
  if (stated.wavelength) model.refinement.wavelength = stated.wavelength;
  if (!stated.dispersion.empty()) model.refinement.dispersion = std::move(stated.dispersion);
  if (!MentionsRefinementTexts(*bytes)) return;
  const EmbeddedRefinementTexts texts = FindEmbeddedTexts(*bytes, blockName, block);
  if (!texts.any()) return;
  int hklf = 4;
  bool instructionsTaken = false;
  if (texts.instructions) {
    const EmbeddedText& e = *texts.instructions;
    Result<ShelxInstructions> ins = ReadShelxInstructions(e.text, path, e.firstLine);
    if (!ins) {
      warnings.push_back("the instructions in " + e.tag + " are not used: " + ins.reason());
    } else {
      Append(warnings, ins->warnings);
      if (ins->hklf != 0) hklf = ins->hklf;
      TakeDetails(std::move(ins->details), model);
      instructionsTaken = true;
    }
  }
  if (texts.reflections) {
    const EmbeddedText& e = *texts.reflections;
    Result<ObservedIntensities> rows =
        ReadShelxHkl(e.text, path, e.firstLine, HklDataOf(hklf), &warnings);
    if (!rows) {
      warnings.push_back("the reflections in " + e.tag + " are not used: " + rows.reason());
    } else if (!model.reflections.empty()) {
      warnings.push_back(path + ": the block lists its own reflections; those in " + e.tag +
                         " are not used");
    } else {
      model.intensities = std::move(*rows);
      model.merged = MergedIntensities{};
      return;
    }
  }
  // Instructions beside the block's own loop of measured F^2 (no embedded
  // reflection file): the instructions apply to those rows, so they are taken
  // as read, negative F^2 included, and prepared as the refinement does.
  if (instructionsTaken && !texts.reflections && hklf == 4 && model.reflections.HasFobs() &&
      !model.reflections.HasFcalc() && !model.reflections.HasPhases()) {
    CifReader own(*bytes, path);
    own.currentBlock = block;
    if (own.ReadBlock() && own.measuredIntensities.count() == model.reflections.count()) {
      model.intensities = std::move(own.measuredIntensities);
      model.merged = MergedIntensities{};
      return;
    }
  }
  if (texts.fcf && model.reflections.empty()) {
    const EmbeddedText& e = *texts.fcf;
    CifReader fcf(e.text);
    if (fcf.blockCount > 0) {
      fcf.currentBlock = 0;
      if (Status read = fcf.ReadBlock(); !read) {
        warnings.push_back("the listing in " + e.tag + " is not used: " + read.reason());
        return;
      }
    }
    if (fcf.blockCount == 0 || !fcf.hasReflections) {
      warnings.push_back(FileFailure(path, e.firstLine, "the listing in " + e.tag +
                                                           " holds no reflections; not used")
                             .reason);
      return;
    }
    AtomList unused;
    LoadChosenData(fcf, model, unused, DataGroups::ReflectionsOnly());
  }
}

}  // namespace zelka
