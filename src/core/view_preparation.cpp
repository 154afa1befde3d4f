#include "core/view_preparation.h"

#include "view/section_frame.h"
#include "view/section_view.h"

namespace zelka {

PicturePoint PrepareSectionView(MapModel& model, const WindowOptions& options,
                                GridSampling sampling) {
  SizeView(model, options.imageWidth, options.imageHeight);
  const PicturePoint centre{model.display.imageWidth / 2, model.display.imageHeight / 2};
  ResetFrame(model);
  RefreshView(model, centre.x, centre.y);
  ApplyViewOptions(model, options.view);
  model.display.gridSampling = sampling;
  ResetFrame(model);
  // Home brings zoom 1; the zoom of the options applies to the view it shows.
  SetZoom(model, options.view.zoom);
  // The cursor point is read at the centre of the reset frame (the cell
  // centre) before the frame is placed about it.
  RefreshView(model, centre.x, centre.y);
  return centre;
}

}  // namespace zelka
