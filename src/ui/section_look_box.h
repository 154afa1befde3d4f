/// @file
/// @brief The group of the options dialog that edits the SectionLook.
#pragma once

#include <QGroupBox>

#include "model/result.h"
#include "core/section_look.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zelka {

/// "Contours and shading": contour lines (sigma or e/A^3, first level and
/// step, zero line), shading, legend, the sampling of the grid map,
/// "Keep Fourier", bonds, labels, scale bar, colours and the first section.
class SectionLookBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit SectionLookBox(QWidget* parent = nullptr);

  /// Shows `look` in the controls.
  void setLook(const SectionLook& look);
  /// The look the controls hold; a failure names the edit that is refused.
  zelka::Result<SectionLook> look() const;

  QCheckBox* contoursCheck;
  QComboBox* unitCombo;  ///< "sigma" or "e/A^3"
  QLineEdit* firstEdit;
  QLineEdit* stepEdit;
  QCheckBox* zeroCheck;
  QCheckBox* shadingCheck;
  QCheckBox* legendCheck;
  QComboBox* samplingCombo;  ///< "Nearest point", "Interpolate", "Tricubic"
  QCheckBox* keepFourierCheck;
  QCheckBox* bondsCheck;
  QCheckBox* labelsCheck;          ///< labels of a constant size beside the atoms
  QCheckBox* hydrogenLabelsCheck;  ///< with them: labels of hydrogen atoms too
  QCheckBox* scaleBarCheck;
  QComboBox* coloursCombo;         ///< "Difference (+ green, - red)" or "Original"
  QCheckBox* moleculePlaneCheck;   ///< the first section in the molecule's plane
};

}  // namespace zelka
