/*
 * Writes the session's atoms, its CIF and its grid map to files or a stream. The two atom savers
 * mark the history as saved only when the write succeeds. The map writers share Ccp4ContentOf, and
 * MapFormatOfName picks the format from the file name.
 */
#include "core/saving.h"

#include <algorithm>
#include <cctype>

#include "files/atom_file_writer.h"
#include "files/ccp4_map_writer.h"
#include "files/cif_writer.h"
#include "files/grd_writer.h"

namespace zelka {

Status SaveAtoms(Session& session, const std::string& path) {
  Status written = WriteAtomFile(session.atoms, session.model, path);
  // On failure the history keeps its unsaved state.
  if (written) session.history.MarkSaved(session.atoms);
  return written;
}

Status SaveCif(Session& session, const std::string& path) {
  Status written = WriteCif(session.model, session.atoms, path);
  if (written) session.history.MarkSaved(session.atoms);
  return written;
}

MapFormat MapFormatOfName(const std::string& path) {
  if (path.size() < 4) return MapFormat::Ccp4;
  std::string ending = path.substr(path.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The ending is lowered, so MAP.GRD also gives GRD; any other or shorter name gives CCP4.
  return ending == ".grd" ? MapFormat::Grd : MapFormat::Ccp4;
}

namespace {

// Builds the CCP4 content from the grid and the cell, adding the structure's space group only for
// Fourier maps.
Ccp4MapContent Ccp4ContentOf(const MapModel& model) {
  Ccp4MapContent content;
  content.grid = GridView(model.grid);
  content.cell = model.crystal.cell();
  // Patterson maps and minimum functions lack the structure's symmetry.
  if (model.grid.kind == MapKind::Fourier) {
    content.spaceGroup =
        SpaceGroupForMap(TrimmedSymbol(model.crystal.spaceGroupHM), model.crystal.spaceGroupHall);
  }
  return content;
}

}  // namespace

bool WriteMapTo(const MapModel& model, MapFormat format, std::ostream& out) {
  // The check is made here as well as in SaveMap, so nothing reaches the stream without a map.
  if (!model.grid.HoldsMap()) return false;
  if (format == MapFormat::Grd) return WriteGrd(model.grid, model.crystal.cell(), out);
  return WriteCcp4Map(Ccp4ContentOf(model), out);
}

Status SaveMap(const MapModel& model, const std::string& path, MapFormat format) {
  if (!model.grid.HoldsMap()) return Failure{path + ": no grid map has been calculated"};
  if (format == MapFormat::Grd) return WriteGrdFile(model.grid, model.crystal.cell(), path);
  return WriteCcp4MapFile(Ccp4ContentOf(model), path);
}

}  // namespace zelka
