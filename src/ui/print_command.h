/// @file
/// @brief File > "Print..." (Ctrl+P): the section's figure, as Export Image
/// draws it, on a printer or into a PDF.
#pragma once

#include "model/result.h"
#include "ui/export_commands.h"

class QPrinter;
class QWidget;

namespace zelka {

/// Paints the figure of the section (without the cursor cross) on the first
/// page of `printer`, as large as the page allows with its shape kept. The
/// printer's output (a device or a PDF file) must be set. Fails with the
/// reason when there is no section or the printer cannot be started.
Status PrintSection(QPrinter& printer, const SectionSnapshot& section);

/// Asks for the printer in the print dialog, then prints; a failure is shown
/// in an error box.
void RunPrint(QWidget* parent, const SectionSnapshot& section);

}  // namespace zelka
