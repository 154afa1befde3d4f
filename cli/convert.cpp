// zelka-cli convert: load every group of a CIF block and write the atom file or
// the CIF, as "Save Atoms" and "Save CIF" would.
#include <cstdio>
#include <string>

#include "command_output.h"
#include "command_table.h"
#include "commands.h"
#include "files/atom_file_writer.h"
#include "files/cif_writer.h"
#include "core/structure_loading.h"

namespace zelka {

int RunConvert(const ParsedArgs& args) {
  const std::string_view name = ConvertCommand().name;
  const std::string& structure = args.operands.front();
  const std::string atmPath = args.Text("--atm"), cifPath = args.Text("--cif");
  if (atmPath.empty() == cifPath.empty()) return UsageFailure(name, "one of --atm and --cif is required");
  const int block = static_cast<int>(args.Number("--block", 0));

  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadStructure({structure, block, "", args.Has("--merge-duplicates")}, model, atoms);
      !loaded)
    return RunFailure(name, structure, loaded.reason());
  // The save commands are offered only while the list holds an atom.
  if (atoms.count() == 0) return RunFailure(name, structure, "the block has no atoms to write");

  const bool toAtomFile = !atmPath.empty();
  const std::string& out = toAtomFile ? atmPath : cifPath;
  const Status written = WriteOutput(out, [&](std::ostream& stream) {
    return toAtomFile ? WriteAtoms(atoms, model, stream) : WriteCifText(model, atoms, stream);
  });
  if (!written) return RunFailure(name, out, written.reason());
  return ExitSuccess;
}

}  // namespace zelka
