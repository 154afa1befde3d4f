#include "ui/fourier_section_run.h"

#include <QObject>
#include <utility>
#include <vector>

#include "model/map_model.h"
#include "ui/background_calculation.h"
#include "view/section_image.h"

namespace zelka {

bool SumFourierSectionInBackground(QWidget* parent, MapModel& model) {
  // The sum reads a copy: the window goes on handling events meanwhile.
  MapModel section;
  section.terms = model.terms;
  section.frame = model.frame;
  section.display = model.display;
  std::vector<float> samples;
  const BackgroundOutcome outcome =
      RunInBackground(parent, QObject::tr("Calculating the Fourier section..."),
                      [&](const CalcProgress& progress) {
                        return SumFourierSection(section, samples, progress);
                      });
  if (outcome == BackgroundOutcome::Cancelled) return false;
  model.fourierSamples = std::move(samples);
  return true;
}

}  // namespace zelka
