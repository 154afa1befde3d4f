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
/// step, zero line), shading, legend, the sampling of the grid map and
/// "Keep Fourier".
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
};

}  // namespace zelka
