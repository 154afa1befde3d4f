/// @file
/// @brief A limit on what the user may type into an edit, leaving program-set text whole.
#pragma once

class QLineEdit;

namespace zelka {

/// The user cannot make the text longer than maxLength characters by typing or
/// pasting; text set by the program may be longer (an option written back as
/// "0.100000001490116" into a five-character edit stays whole).
/// QLineEdit::setMaxLength would cut such text.
void SetMaxTypedLength(QLineEdit* edit, int maxLength);

}  // namespace zelka
