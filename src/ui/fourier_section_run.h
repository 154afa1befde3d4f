/// @file
/// @brief The Fourier section summed beside the window, for the screen and
/// for exports.
#pragma once

class QWidget;

namespace zelka {

struct MapModel;

/// Sums the section of `model` (its terms, frame and display, copied first)
/// off the window's thread with RunInBackground's progress and Cancel, and
/// puts the samples into model.fourierSamples for the next drawing. False,
/// with the model untouched, when the user cancelled.
bool SumFourierSectionInBackground(QWidget* parent, MapModel& model);

}  // namespace zelka
