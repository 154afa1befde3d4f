/// @file
/// @brief Fills the main window's atom, grid-map and pore-size panels and connects the save
/// commands.
#pragma once

namespace zelka {

class TForm1;

/// Creates the contents of Panel3, Panel6 and PSDdialog and the File menu's
/// save commands; each is owned by its dock or by the window.
void InstallPanelContents(TForm1& form);

}  // namespace zelka
