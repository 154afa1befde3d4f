/*
 * Provides a group box of checks, combos and two number edits for the section's drawing options.
 * setLook copies a look into the widgets, and look() reads them back, checking the two contour
 * numbers. Each combo's index maps to its value by position: sampling is cast straight to and from
 * its index, while the unit and colour combos are compared with a fixed index. The constructor
 * ends by showing a default SectionLook, so the edits start out holding numbers.
 */
#include "ui/section_look_box.h"

#include "ui/panel_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "ui/text_conversion.h"

namespace zelka {
namespace {

// The edit's number in the user's locale, as the other edits read theirs;
// NaN when the text is none.
float EditNumber(const QLineEdit* edit) {
  // TextToFloat raises ConversionError on a text that is not a number. Turning that into NaN lets
  // look() return a failure quoting the text instead of throwing.
  try {
    return static_cast<float>(TextToFloat(edit->text()));
  } catch (const ConversionError&) {
    return std::nanf("");
  }
}

}  // namespace

SectionLookBox::SectionLookBox(QWidget* parent) : QGroupBox(QStringLiteral("Contours and shading"), parent) {
  setObjectName(QStringLiteral("sectionLookBox"));
  // The layout is constructed with the box as its parent, which installs it on the box.
  auto* grid = new QGridLayout(this);
  contoursCheck = new QCheckBox(QStringLiteral("Contours"), this);
  contoursCheck->setObjectName(QStringLiteral("contoursCheck"));
  unitCombo = new QComboBox(this);
  unitCombo->setObjectName(QStringLiteral("contourUnitCombo"));
  // Index 0 is sigma and index 1 is e/A^3; setLook and look() both rely on this order.
  unitCombo->addItems({QStringLiteral("sigma"), QStringLiteral("e/A^3")});
  firstEdit = new QLineEdit(this);
  firstEdit->setObjectName(QStringLiteral("contourFirstEdit"));
  stepEdit = new QLineEdit(this);
  stepEdit->setObjectName(QStringLiteral("contourStepEdit"));
  ShowStartOfText(firstEdit);
  ShowStartOfText(stepEdit);
  zeroCheck = new QCheckBox(QStringLiteral("Zero line"), this);
  zeroCheck->setObjectName(QStringLiteral("zeroLineCheck"));
  shadingCheck = new QCheckBox(QStringLiteral("Shading"), this);
  shadingCheck->setObjectName(QStringLiteral("shadingCheck"));
  legendCheck = new QCheckBox(QStringLiteral("Legend"), this);
  legendCheck->setObjectName(QStringLiteral("legendCheck"));
  samplingCombo = new QComboBox(this);
  samplingCombo->setObjectName(QStringLiteral("samplingCombo"));
  // The index is cast directly to and from GridSampling, so the items must stay in that enum's
  // order.
  samplingCombo->addItems({QStringLiteral("Nearest point"), QStringLiteral("Interpolate"),
                           QStringLiteral("Tricubic")});
  keepFourierCheck = new QCheckBox(QStringLiteral("Keep Fourier"), this);
  keepFourierCheck->setObjectName(QStringLiteral("keepFourierCheck"));
  keepFourierCheck->setToolTip(
      QStringLiteral("The Fourier section stays on when the plane moves or turns"));

  bondsCheck = new QCheckBox(QStringLiteral("Bonds"), this);
  bondsCheck->setObjectName(QStringLiteral("bondsCheck"));
  bondsCheck->setToolTip(QStringLiteral("Lines between atoms closer than the sum of their covalent radii"));
  labelsCheck = new QCheckBox(QStringLiteral("Labels"), this);
  labelsCheck->setObjectName(QStringLiteral("labelsCheck"));
  labelsCheck->setToolTip(
      QStringLiteral("Atom labels of a constant size beside the atoms (else labels that scale with the zoom)"));
  hydrogenLabelsCheck = new QCheckBox(QStringLiteral("H labels"), this);
  hydrogenLabelsCheck->setObjectName(QStringLiteral("hydrogenLabelsCheck"));
  hydrogenLabelsCheck->setToolTip(QStringLiteral("Label hydrogen atoms too"));
  scaleBarCheck = new QCheckBox(QStringLiteral("Scale bar"), this);
  scaleBarCheck->setObjectName(QStringLiteral("scaleBarCheck"));
  coloursCombo = new QComboBox(this);
  coloursCombo->setObjectName(QStringLiteral("coloursCombo"));
  // Index 1 is the difference scheme; look() reads every other index as the classic one.
  coloursCombo->addItems({QStringLiteral("Original"), QStringLiteral("Difference (+ green, - red)")});
  coloursCombo->setToolTip(QStringLiteral(
      "Difference: positive density green, negative red; Original: positive grey to red, "
      "negative green to blue"));
  moleculePlaneCheck = new QCheckBox(QStringLiteral("Open in molecule plane"), this);
  moleculePlaneCheck->setObjectName(QStringLiteral("moleculePlaneCheck"));
  moleculePlaneCheck->setToolTip(QStringLiteral(
      "A structure opens on the plane of its largest molecule (else through the cell centre "
      "parallel to a and b)"));

  // Rows 0 to 2 hold the contour settings with the zero line, shading and legend in column 2. Row
  // 3 holds sampling, row 4 colours, and rows 5 and 6 the atom and view checks.
  grid->addWidget(contoursCheck, 0, 0);
  grid->addWidget(unitCombo, 0, 1);
  grid->addWidget(zeroCheck, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("First"), this), 1, 0);
  grid->addWidget(firstEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Step"), this), 2, 0);
  grid->addWidget(stepEdit, 2, 1);
  grid->addWidget(shadingCheck, 1, 2);
  grid->addWidget(legendCheck, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Grid map"), this), 3, 0);
  grid->addWidget(samplingCombo, 3, 1);
  grid->addWidget(keepFourierCheck, 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("Colours"), this), 4, 0);
  grid->addWidget(coloursCombo, 4, 1, 1, 2);
  grid->addWidget(bondsCheck, 5, 0);
  grid->addWidget(labelsCheck, 5, 1);
  grid->addWidget(hydrogenLabelsCheck, 5, 2);
  grid->addWidget(scaleBarCheck, 6, 0);
  grid->addWidget(moleculePlaneCheck, 6, 1, 1, 2);
  // Fills every widget from a default SectionLook, so an unedited box reads back as the defaults.
  setLook(SectionLook{});
}

void SectionLookBox::setLook(const SectionLook& look) {
  const zelka::ContourSettings& c = look.figure.contours;
  contoursCheck->setChecked(c.enabled);
  unitCombo->setCurrentIndex(c.unit == zelka::ContourUnit::Sigma ? 0 : 1);
  firstEdit->setText(FloatText(c.first));
  stepEdit->setText(FloatText(c.step));
  zeroCheck->setChecked(c.zeroLine);
  shadingCheck->setChecked(look.figure.shading);
  legendCheck->setChecked(look.figure.legend);
  samplingCombo->setCurrentIndex(static_cast<int>(look.sampling));
  keepFourierCheck->setChecked(look.keepFourier);
  bondsCheck->setChecked(look.figure.atoms.bonds);
  labelsCheck->setChecked(look.figure.atoms.screenLabels);
  hydrogenLabelsCheck->setChecked(look.figure.atoms.hydrogenLabels);
  scaleBarCheck->setChecked(look.figure.atoms.scaleBar);
  coloursCombo->setCurrentIndex(look.colours == ColourScheme::Difference ? 1 : 0);
  moleculePlaneCheck->setChecked(look.moleculePlaneFirst);
}

zelka::Result<SectionLook> SectionLookBox::look() const {
  SectionLook look;
  // Any field not set below keeps the value of a default-constructed SectionLook.
  zelka::ContourSettings& c = look.figure.contours;
  c.enabled = contoursCheck->isChecked();
  c.unit = unitCombo->currentIndex() == 0 ? zelka::ContourUnit::Sigma : zelka::ContourUnit::Absolute;
  c.first = EditNumber(firstEdit);
  // Written as !(x >= 0) so that a NaN from an unreadable text fails as well, and isinf rejects
  // infinity. For example, "abc" becomes NaN and fails, "-1" fails, and "0" passes.
  if (!(c.first >= 0) || std::isinf(c.first))
    return zelka::Failure{"Contours: the first level '" + firstEdit->text().toStdString() +
                          "' must be a number not below 0"};
  c.step = EditNumber(stepEdit);
  // The step must be strictly positive: "0" and "-0.1" fail, while "0.05" passes.
  if (!(c.step > 0) || std::isinf(c.step))
    return zelka::Failure{"Contours: the step '" + stepEdit->text().toStdString() +
                          "' must be a number above 0"};
  c.zeroLine = zeroCheck->isChecked();
  look.figure.shading = shadingCheck->isChecked();
  look.figure.legend = legendCheck->isChecked();
  // currentIndex() is -1 when no item is current; the clamp turns that into index 0 before the
  // cast.
  look.sampling = static_cast<zelka::GridSampling>(std::clamp(samplingCombo->currentIndex(), 0, 2));
  look.keepFourier = keepFourierCheck->isChecked();
  look.figure.atoms.bonds = bondsCheck->isChecked();
  look.figure.atoms.screenLabels = labelsCheck->isChecked();
  look.figure.atoms.hydrogenLabels = hydrogenLabelsCheck->isChecked();
  look.figure.atoms.scaleBar = scaleBarCheck->isChecked();
  // Every index other than 1, including -1, gives the classic scheme.
  look.colours = coloursCombo->currentIndex() == 1 ? ColourScheme::Difference : ColourScheme::Classic;
  look.moleculePlaneFirst = moleculePlaneCheck->isChecked();
  return look;
}

}  // namespace zelka
