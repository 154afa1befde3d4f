/*
 * Builds the link whose functions capture the form by reference and fetch its model afresh on each
 * call, so the form must outlive the link.
 */
#include "ui/window_link.h"

#include "ui/main_window.h"
#include "ui/section_image.h"

namespace zelka {

WindowLink MakeWindowLink(TForm1& form) {
  WindowLink link;
  link.model = [&form]() -> MapModel& { return form.Model(); };
  link.formPaint = [&form](QObject* sender) { form.FormPaint(sender); };
  link.resizeImage = [&form] {
    form.Image1->SetImageWidth(form.Model().display.imageWidth);
    form.Image1->SetImageHeight(form.Model().display.imageHeight);
  };
  return link;
}

}  // namespace zelka
