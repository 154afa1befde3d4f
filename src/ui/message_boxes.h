/// @file
/// @brief The plain message, Yes/No question and error boxes, with a seam that
/// lets tests answer them instead of a blocking dialog.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace zelka {

enum class MessageKind {
  Plain,     ///< a plain message with an Ok button
  Question,  ///< a question with Yes and No buttons
  Error,     ///< the standard error box for an exception's message
};

/// Answers a box in place of the dialog; the result answers a question (true
/// for Yes) and is ignored for the other kinds.
using MessageHandler = std::function<bool(MessageKind kind, const QString& text)>;

/// Installs a handler that replaces every box; an empty handler restores the
/// real dialogs. Returns the handler that was installed before.
MessageHandler SetMessageHandler(MessageHandler handler);

/// A plain message box captioned with the application title.
void ShowMessage(const QString& text);

/// A confirmation box with the question icon and the buttons Yes and No;
/// true when the answer is Yes.
bool AskYesNo(const QString& text);

/// The standard box for an error raised in a handler (error icon, Ok button).
void ShowErrorBox(const QString& text);

/// A failure's reason (file names in the local encoding) as text to show.
QString ReasonText(const std::string& reason);

/// The plain message "Zelka: Error <what>! <reason>", e.g. what "Saving CIF".
void ShowFailure(const QString& what, const std::string& reason);

}  // namespace zelka
