/// @file
/// @brief File > "Export Image" (PNG at 1x, 2x or 4x, or SVG) and
/// File > "Save Map As..." (CCP4 at full resolution or GRD at half).
#pragma once

#include <QSize>
#include <string>
#include <vector>

#include "calc/map_statistics.h"
#include "calc/pore_analysis.h"
#include "model/atom_list.h"
#include "view/atom_overlay.h"
#include "model/map_model.h"
#include "model/result.h"
#include "core/section_look.h"
#include "canvas/section_figure.h"

class QWidget;

namespace zelka {

/// The section as the window shows it, for an export.
struct SectionSnapshot {
  MapModel* model = nullptr;
  const AtomList* atoms = nullptr;
  int flags = 0;  ///< the draw flags of the last repaint
  SectionLook look;
  QSize size;     ///< the picture on screen
  zelka::MapStatistics stats;  ///< of the grid map, for sigma
  std::vector<AtomMark> peakMarks;  ///< the listed maxima on the section
  /// The pore analysis whose shading and marks the window shows; null when
  /// it shows none (no result, the shading off or the Pores dock closed).
  const PoreAnalysis* pores = nullptr;
};

enum class ImageFormat { Png1x, Png2x, Png4x, Svg };

/// The figure of the section as it is exported and printed: under a fresh
/// frame, at the size shown, for `scale` device pixels per picture pixel (the
/// pores' tints are sampled at that resolution). `output` names the file or
/// device in a failure.
Result<SectionFigure> SnapshotFigure(const SectionSnapshot& section, const std::string& output,
                                     int scale = 1);

/// Writes the section's figure (without the cursor cross) to `path`.
zelka::Status ExportSectionImage(const SectionSnapshot& section, const std::string& path,
                                 ImageFormat format);

/// Asks for a file name and exports; a failure is shown in an error box.
void RunExportImage(QWidget* parent, const SectionSnapshot& section, ImageFormat format);

/// Asks for a file name, with the format chosen by the filter; CCP4 unless the
/// name ends in .grd. A failure is shown in an error box.
void RunSaveMapAs(QWidget* parent, const MapModel& model);

}  // namespace zelka
