/*
 * Creates the panel contents and the save commands, handing the grid-map panel to the atom panel.
 */
#include "ui/panel_contents.h"

#include "ui/atom_panel.h"
#include "ui/grid_map_panel.h"
#include "ui/psd_panel.h"
#include "ui/save_commands.h"

namespace zelka {

void InstallPanelContents(TForm1& form) {
  auto* gridMapPanel = new GridMapPanel(form);
  new AtomPanel(form, *gridMapPanel);
  new PsdPanel(form);
  new SaveCommands(form);
}

}  // namespace zelka
