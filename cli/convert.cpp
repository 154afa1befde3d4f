// zelka-cli convert: load every group of a CIF block and write the atom file or
// the CIF, as "Save Atoms" and "Save CIF" would.
#include <cstdio>
#include <string>

#include "commands.h"
#include "files/atom_file_writer.h"
#include "files/cif_writer.h"
#include "structure_loading.h"

namespace zelka {

namespace {

const char* const ConvertUsage =
    "Usage: zelka-cli convert STRUCTURE [--block N] [--merge-duplicates] (--atm OUT | --cif OUT)\n"
    "  Loads all groups of block N (default 0) of the CIF STRUCTURE and writes\n"
    "  its atoms with the cell and space group as an atom file (--atm) or a CIF\n"
    "  (--cif). An existing OUT is replaced only once the new file is complete.\n"
    "  --merge-duplicates  merge atoms listed twice at one site into the first\n";

struct ConvertOptions {
  MapOptions load;  ///< STRUCTURE, --block, --merge-duplicates; no map options
  std::string atmPath;
  std::string cifPath;
};

/// Fills options from the arguments; false (after a message) when they are unusable.
bool ParseOptions(const Args& args, ConvertOptions& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--atm" && hasValue && options.atmPath.empty()) {
      options.atmPath = args[++i];
    } else if (a == "--cif" && hasValue && options.cifPath.empty()) {
      options.cifPath = args[++i];
    } else {
      std::string error;
      const OptionParse parsed = ParseMapOption(args, i, options.load, error);
      if (parsed == OptionParse::Bad) {
        std::fprintf(stderr, "zelka-cli convert: %s\n", error.c_str());
        return false;
      }
      if (parsed == OptionParse::NotMine) {
        std::fputs(ConvertUsage, stderr);
        return false;
      }
    }
  }
  // Exactly one output, and nothing that only a map needs.
  if (options.load.structure.empty() || options.atmPath.empty() == options.cifPath.empty() ||
      options.load.mapOptionGiven || !options.load.reflections.empty()) {
    std::fputs(ConvertUsage, stderr);
    return false;
  }
  return true;
}

}  // namespace

int RunConvert(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(ConvertUsage, stdout);
      return 0;
    }
  }
  ConvertOptions options;
  if (!ParseOptions(args, options)) return 1;

  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(options.load, model, atoms); !loaded) {
    std::fprintf(stderr, "zelka-cli convert: %s\n", loaded.reason().c_str());
    return 1;
  }
  // The save commands are offered only while the list holds an atom.
  if (atoms.count() == 0) {
    std::fprintf(stderr, "zelka-cli convert: %s: the block has no atoms to write\n",
                 options.load.structure.c_str());
    return 1;
  }

  const Status written = !options.atmPath.empty()
                            ? WriteAtomFile(atoms, model, options.atmPath)
                            : WriteCif(model, atoms, options.cifPath);
  if (!written) {
    std::fprintf(stderr, "zelka-cli convert: %s\n", written.reason().c_str());
    return 1;
  }
  return 0;
}

}  // namespace zelka
