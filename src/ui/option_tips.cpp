/*
 * Holds a table of tooltips, each keyed by a container's object name and a field's object name.
 * ApplyOptionTips looks the names up below a given root and sets each tooltip on the fields it
 * finds. The lookup is by name at call time, so it must run after the widgets are built and named.
 * It can be called on the whole window, a single dialog or a dock; entries whose container or
 * field is not there are skipped. Because each field is found only inside its container, the same
 * field name can carry different texts, as spacingEdit does under gridMapDock and poreSizeDock.
 */
#include "ui/option_tips.h"

#include <QWidget>

namespace zelka {

namespace {

// One entry: the two names together pick out one widget, and the third member is its tooltip.
struct Tip {
  const char* container;  ///< objectName of a window, dialog, group or dock
  const char* field;      ///< objectName of the field in it
  // Converted with fromUtf8, while both names are read as Latin-1.
  const char* text;
};

// Numeric fields end with their unit in brackets.
const Tip Tips[] = {
    // Options dialog: view.
    {"viewOptionsDialog", "zoomEdit", "Magnification of the section; 1 fits the cell [factor]"},
    {"viewOptionsDialog", "scaleEdit", "Contrast of the shading: density per colour level is divided by this [factor]"},
    {"viewOptionsDialog", "levelsEdit", "Colour levels of the shading on each side of zero [count]"},
    {"viewOptionsDialog", "stepEdit", "How far Page Up / Page Down move the plane [A]"},
    {"viewOptionsDialog", "angleEdit", "Turn of each arrow key or rotation button; keys 1 to 9 set it [deg]"},
    {"viewOptionsDialog", "depthEdit", "Slab depth: atoms within half of it from the plane are drawn [A]"},
    {"viewOptionsDialog", "widthEdit", "Width of the section picture [pixels]"},
    {"viewOptionsDialog", "heightEdit", "Height of the section picture [pixels]"},
    {"viewOptionsDialog", "pixelBlockEdit", "Pixel block: the square of screen pixels that shows one density sample; 1 is the finest [pixels]"},
    // Options dialog: contours and shading.
    {"viewOptionsDialog", "contoursCheck", "Draw contour lines: positive solid, negative dashed"},
    {"viewOptionsDialog", "contourUnitCombo", "Unit of the contour levels: multiples of the map's sigma (r.m.s.) or e/A^3"},
    {"viewOptionsDialog", "contourFirstEdit", "Lowest contour level above zero (and its negative) [sigma or e/A^3]"},
    {"viewOptionsDialog", "contourStepEdit", "Spacing of the contour levels [sigma or e/A^3]"},
    {"viewOptionsDialog", "zeroLineCheck", "Draw the zero contour as well"},
    {"viewOptionsDialog", "shadingCheck", "Colour the section by density under the contours"},
    {"viewOptionsDialog", "legendCheck", "Draw the legend of colours and contour levels"},
    {"viewOptionsDialog", "samplingCombo", "How the grid map is read between its points: nearest point, trilinear or tricubic interpolation"},
    {"viewOptionsDialog", "scaleBarCheck", "A bar of a round length in A in a corner of the section"},
    {"viewOptionsDialog", "keepFourierCheck", "The Fourier section stays on when the plane moves or turns"},
    // Grid map panel.
    {"gridMapDock", "observedChoice", "Observed Fourier map from Fobs and the phases"},
    {"gridMapDock", "calculatedChoice", "Calculated Fourier map from Fcalc and the phases"},
    {"gridMapDock", "differenceChoice", "Difference map k Fobs - Fcalc (the residual density)"},
    {"gridMapDock", "differenceFactorEdit", "Factor k on Fobs of the difference map; filled with the fitted 1/k [factor]"},
    {"gridMapDock", "fromModelChoice", "Fcalc from the atoms alone, to the resolution below"},
    {"gridMapDock", "resolutionEdit", "Resolution d min of the reflections calculated from the atoms [A]"},
    {"gridMapDock", "pattersonBox", "Patterson map of the chosen coefficients (no phases needed)"},
    {"gridMapDock", "minimumFunctionBox", "Symmetry minimum function of the Patterson map"},
    {"gridMapDock", "spacingEdit", "Grid spacing: the distance between the points of the grid map; no grid is coarser [A]"},
    // Pore-size panel.
    {"poreSizeDock", "densityChoice", "Occupied where the grid map is at or above the level"},
    {"poreSizeDock", "spheresChoice", "Occupied inside the atoms' hard spheres of the chosen radii"},
    {"poreSizeDock", "levelEdit", "Density level from which a point counts as occupied [e/A^3]"},
    {"poreSizeDock", "radiiBox", "Radii of the hard spheres: UFF (sigma / 2) or Bondi"},
    {"poreSizeDock", "probeEdit", "Radius of the probe added to every sphere; 0 for a point probe [A]"},
    {"poreSizeDock", "spacingEdit", "Grid spacing of the sphere field sampled [A]"},
    {"poreSizeDock", "pointsEdit", "Random points of the distribution [count]"},
    // Atom panel.
    {"atomDock", "nameEdit", "Atom label, at most 4 characters; the element follows from it unless typed"},
    {"atomDock", "xEdit", "Fractional coordinate x [fraction of a]"},
    {"atomDock", "yEdit", "Fractional coordinate y [fraction of b]"},
    {"atomDock", "zEdit", "Fractional coordinate z [fraction of c]"},
    {"atomDock", "elementEdit", "Chemical element (\"C\", \"Cu\"); empty: taken from the name"},
    {"atomDock", "occupancyEdit", "Site occupancy, above 0 and at most 1; empty: 1 [fraction]"},
    {"atomDock", "uEdit", "Isotropic displacement U (Ueq shown for an anisotropic atom; a typed value makes it isotropic); empty: 0.02 [A^2]"},
    // Peak list.
    {"PeakDock", "PeakCount", "Maxima and minima to list, each [count]"},
    // Data choice.
    {"dataChoiceDock", "latticeBox", "The cell, and with it a new structure"},
    {"dataChoiceDock", "symmetryBox", "The symmetry operations"},
    {"dataChoiceDock", "atomsBox", "The atom sites"},
    {"dataChoiceDock", "reflectionsBox", "The reflections (Fobs, Fcalc, phases) of the block"},
    {"dataChoiceDock", "partnerBox", "The reflection file of the same name beside the structure"},
    // Plane dialog.
    {"PlaneDialog", "PlaneAtom1", "First atom; the plane runs through the nearest copies of the three"},
    {"PlaneDialog", "PlaneAtom2", "Second atom"},
    {"PlaneDialog", "PlaneAtom3", "Third atom"},
    {"PlaneDialog", "PlaneH", "Miller index h of the lattice plane [index]"},
    {"PlaneDialog", "PlaneK", "Miller index k of the lattice plane [index]"},
    {"PlaneDialog", "PlaneL", "Miller index l of the lattice plane [index]"},
    {"PlaneDialog", "PlaneThrough", "The point the plane passes through: x,y,z or an atom; empty: the cursor [fractions]"},
    {"PlaneDialog", "PlaneCentreAtom", "The atom the section is centred on"},
};

}  // namespace

// Each call sets the tooltips again, replacing any tooltip a matching field had before. Calling it
// twice gives the same result.
void ApplyOptionTips(QWidget* root) {
  // A null root does nothing.
  if (!root) return;
  for (const Tip& tip : Tips) {
    const QString container = QString::fromLatin1(tip.container);
    // findChildren searches recursively, so a container nested at any depth under the root is
    // found, and so is each of several containers with the same name.
    QList<QWidget*> places = root->findChildren<QWidget*>(container);
    // findChildren never returns the root itself, so a root that is the container is added here.
    // For example, calling this on the dialog named viewOptionsDialog gives places = [dialog] plus
    // any descendants with that name.
    if (root->objectName() == container) places.prepend(root);
    for (QWidget* place : places) {
      // findChild also searches at any depth inside the container but returns a single widget, so
      // a second field of the same name in the same container keeps its old tooltip.
      if (auto* field = place->findChild<QWidget*>(QString::fromLatin1(tip.field)))
        field->setToolTip(QString::fromUtf8(tip.text));
    }
  }
}

}  // namespace zelka
