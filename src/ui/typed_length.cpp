#include "ui/typed_length.h"

#include <QLineEdit>
#include <QValidator>

namespace zelka {

namespace {

// Validators see only the user's input (setText bypasses them), so this
// judges exactly what is typed. While it validates, the edit already holds
// the new text, so the length before the change is tracked here.
class TypedLengthValidator : public QValidator {
 public:
  TypedLengthValidator(QLineEdit* edit, int maxLength)
      : QValidator(edit), max_(maxLength), length_(edit->text().size()) {
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { length_ = text.size(); });
  }

  State validate(QString& input, int&) const override {
    // Shortening an over-long program text stays possible.
    if (input.size() > max_ && input.size() > length_) return Invalid;
    return Acceptable;
  }

 private:
  int max_;
  qsizetype length_;
};

}  // namespace

void SetMaxTypedLength(QLineEdit* edit, int maxLength) {
  edit->setValidator(new TypedLengthValidator(edit, maxLength));
}

}  // namespace zelka
