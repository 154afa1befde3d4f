/*
 * Builds the help page as HTML from the live main window, so the commands, shortcuts and panels it
 * lists are those the window holds when help opens. HelpPageHtml walks, in order, the menu bar,
 * other menus, toolbars, buttons and any remaining actions. All these passes share one set of seen
 * actions, so an action appears only under the first place that claims it. Fixed tables for the
 * section's keys and mouse follow, then one row per dock. ShowHelpPage creates the dialog once,
 * finds it again by object name, and rebuilds the HTML on every call.
 */
#include "ui/help_page.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace zelka {

namespace {

// One table row. key arrives already HTML-escaped; Table escapes command and note itself.
struct Row {
  QString command, key, note;
};

// For example, "&Open   File..." becomes "Open File...": every ampersand is removed and runs of
// whitespace collapse to one space.
QString Caption(QString text) {
  text.remove(QLatin1Char('&'));
  return text.simplified();
}

// Lists all shortcuts, not only the first, in the platform's native spelling and joined with
// commas; the result is empty when there are none.
QString Keys(const QAction* action) {
  QStringList keys;
  for (const QKeySequence& key : action->shortcuts())
    keys << key.toString(QKeySequence::NativeText).toHtmlEscaped();
  return keys.join(QStringLiteral(", "));
}

// The tooltip when it says more than the caption.
QString Note(const QAction* action) {
  // Both sides pass through Caption, so a tooltip that differs from the text only in ampersands or
  // spacing counts as equal and gives no note.
  const QString tip = action->toolTip();
  return Caption(tip) == Caption(action->text()) ? QString() : tip;
}

// Recurses into submenus and builds captions such as "View > Overlays > Atoms". Separators and
// hidden items are skipped and not marked seen, so a hidden action with a shortcut can still
// appear under "Other keys".
void AddMenu(const QMenu* menu, const QString& prefix, QList<Row>& rows, QSet<const QAction*>& seen) {
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    seen.insert(action);
    const QString caption = prefix + Caption(action->text());
    if (action->menu()) {
      AddMenu(action->menu(), caption + QStringLiteral(" > "), rows, seen);
      continue;
    }
    rows.append({caption, Keys(action), Note(action)});
  }
}

// An empty list produces no heading at all. The key column is inserted unescaped, because callers
// escape it.
QString Table(const QString& heading, const QList<Row>& rows) {
  if (rows.isEmpty()) return {};
  QString html = QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"3\">")
                     .arg(heading.toHtmlEscaped());
  for (const Row& row : rows) {
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                .arg(row.command.toHtmlEscaped(), row.key, row.note.toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

// Buttons say their key at the end of their tooltip: "Reset the view (Home)".
Row ButtonRow(const QAbstractButton* button) {
  // The greedy first group makes the last parenthesised part the key: "Reset the view (Home)"
  // gives "Reset the view" and "Home". A tooltip without one gives an empty key, and the caller
  // drops that row.
  static const QRegularExpression keyAtEnd(QStringLiteral("^(.*)\\(([^()]+)\\)\\s*$"));
  const QString tip = button->toolTip();
  const QRegularExpressionMatch match = keyAtEnd.match(tip);
  if (!match.hasMatch()) return {tip, QString(), QString()};
  return {match.captured(1).trimmed(), match.captured(2).toHtmlEscaped(), QString()};
}

// What each panel is for, by the dock's name; a dock may also say so itself
// in its What's This text.
QString PanelNote(const QDockWidget* dock) {
  // A dock's own What's This text takes precedence over this table. An unknown object name gives
  // an empty note.
  if (!dock->whatsThis().isEmpty()) return dock->whatsThis();
  static const QList<QPair<QString, QString>> notes = {
      {QStringLiteral("gridMapDock"),
       QStringLiteral("Which map to calculate (Fobs, Fcalc, difference, Patterson, minimum "
                      "functions) and its grid spacing in A; Calculate shows it.")},
      {QStringLiteral("atomDock"),
       QStringLiteral("Opened by a double-click: the atom (or point) under the cursor; insert, "
                      "replace or delete it, edit element, occupancy and U (A^2), and calculate "
                      "the image minimum function about the position.")},
      {QStringLiteral("poreSizeDock"),
       QStringLiteral("The pore-size distribution of the grid map or of the atoms' hard spheres "
                      "(radii set, probe radius in A, grid spacing in A).")},
      {QStringLiteral("PeakDock"),
       QStringLiteral("Highest maxima (Q) and deepest minima (H) of the grid map with heights in "
                      "e/A^3 and sigma and the nearest atom; a double-click centres the section "
                      "on a peak; \"Insert atom here\" adds an atom there.")},
      {QStringLiteral("PoreSizePlotDock"),
       QStringLiteral("The plot of the last pore-size run: volume % against diameter in A.")},
      {QStringLiteral("blockChooserDock"),
       QStringLiteral("The data block to read when a file holds several.")},
      {QStringLiteral("dataChoiceDock"),
       QStringLiteral("What to load from the block: lattice, symmetry, atoms, reflections, and "
                      "the reflection file beside the structure.")},
  };
  for (const auto& [name, note] : notes)
    if (dock->objectName() == name) return note;
  return {};
}

}  // namespace

QString HelpPageHtml(const QMainWindow& window) {
  // ZELKA_VERSION must be a string-literal macro, because QStringLiteral accepts only a literal.
  QString html = QStringLiteral(
                     "<h2>Zelka %1</h2><p>Zelka shows any plane section through the electron "
                     "density of a crystal structure with its atoms, measures on it and edits "
                     "the atoms. Below are every command with its key, the keys and mouse "
                     "actions of the section, and the panels.</p>")
                     .arg(QStringLiteral(ZELKA_VERSION));
  QSet<const QAction*> seen;

  // The menus of the menu bar, each a table; items directly in the bar last.
  QList<Row> barItems;
  // Each top-level item is marked seen, so the menu search below does not list its menu again.
  // Plain actions in the bar are collected and printed last, under "Help".
  for (const QAction* item : window.menuBar()->actions()) {
    if (item->isSeparator()) continue;
    seen.insert(item);
    if (const QMenu* menu = item->menu()) {
      QList<Row> rows;
      AddMenu(menu, QString(), rows, seen);
      html += Table(Caption(menu->title()) + QStringLiteral(" menu"), rows);
    } else {
      barItems.append({Caption(item->text()), Keys(item), Note(item)});
    }
  }
  // Menus that pop up elsewhere (the section's right-click menu).
  for (const QMenu* menu : window.findChildren<QMenu*>()) {
    // A menu is skipped when its own menu action or any of its items is already seen, and also
    // when it is empty. An untitled menu is labelled as the section's right-click menu.
    if (menu->menuAction() && seen.contains(menu->menuAction())) continue;
    bool inBar = false;
    for (const QAction* action : menu->actions()) inBar = inBar || seen.contains(action);
    if (inBar || menu->actions().isEmpty()) continue;
    QList<Row> rows;
    AddMenu(menu, QString(), rows, seen);
    const QString title = menu->title().isEmpty() ? QStringLiteral("Section (right click)")
                                                  : Caption(menu->title());
    html += Table(title + QStringLiteral(" menu"), rows);
  }
  // Toolbar actions already listed elsewhere, or without a caption, are left out. A toolbar with
  // nothing left gives no table, because Table returns empty.
  for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
    QList<Row> rows;
    for (const QAction* action : bar->actions()) {
      // Buttons placed as widgets are listed below with their tooltips.
      if (action->isSeparator() || seen.contains(action) || Caption(action->text()).isEmpty())
        continue;
      seen.insert(action);
      if (action->menu()) {
        AddMenu(action->menu(), Caption(action->text()) + QStringLiteral(" > "), rows, seen);
        continue;
      }
      rows.append({Caption(action->text()), Keys(action), Note(action)});
    }
    html += Table(bar->windowTitle().isEmpty() ? QStringLiteral("Toolbar") : bar->windowTitle(),
                  rows);
  }
  html += Table(QStringLiteral("Help"), barItems);

  // Buttons beside the section that name their key.
  QList<Row> buttons;
  // Keeps only buttons whose top-level window is the main window itself, so buttons in floating
  // docks and in dialogs are excluded. Only tooltips that end in a parenthesised key produce a
  // row.
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (qobject_cast<const QDockWidget*>(button->window()) || button->toolTip().isEmpty()) continue;
    if (button->window() != &window) continue;
    const Row row = ButtonRow(button);
    if (!row.key.isEmpty()) buttons.append(row);
  }
  html += Table(QStringLiteral("Navigation"), buttons);

  // Any other key the window holds as an action.
  QList<Row> others;
  // Catches actions held by the window that no menu or toolbar listed. The filter tests only the
  // first shortcut, but the row lists all of them.
  for (const QAction* action : window.findChildren<QAction*>()) {
    if (seen.contains(action) || action->shortcut().isEmpty()) continue;
    seen.insert(action);
    others.append({Caption(action->text()), Keys(action), Note(action)});
  }
  html += Table(QStringLiteral("Other keys"), others);

  // Keys the section reads itself, with no command of their own.
  html += Table(QStringLiteral("Keys of the section"),
                {{QStringLiteral("Rotation angle 1 to 9 degrees"), QStringLiteral("1 ... 9"), {}},
                 {QStringLiteral("Fourier section (direct summation)"),
                  QStringLiteral("Space"), {}},
                 {QStringLiteral("Plane... dialog"), QStringLiteral("P"), {}},
                 {QStringLiteral("Close the data choice panels"), QStringLiteral("Esc"), {}}});
  // These mouse rows are fixed text; unlike the tables above, they are not read from the window.
  html += Table(
      QStringLiteral("Mouse on the section"),
      {{QStringLiteral("Click"), QStringLiteral("left button"),
        QStringLiteral("moves the cursor cross; the read-out shows its fractional coordinates, "
                       "distance (A) and density (e/A^3)")},
       {QStringLiteral("Drag"), QStringLiteral("left button"),
        QStringLiteral("shifts the picture")},
       {QStringLiteral("Zoom box"), QStringLiteral("Shift or Ctrl + drag"),
        QStringLiteral("the box drawn fills the view")},
       {QStringLiteral("Wheel"), QStringLiteral("wheel"),
        QStringLiteral("zooms about the pointer")},
       {QStringLiteral("Double-click"), QStringLiteral("left button"),
        QStringLiteral("opens the atom panel with the atom or point there")},
       {QStringLiteral("Right click"), QStringLiteral("right button"),
        QStringLiteral("the section menu: overlays and Map Options")},
       {QStringLiteral("Measure"), QStringLiteral("left button"),
        QStringLiteral("while Measure is on, clicks pick atoms or peaks: two give the distance, "
                       "three the angle at the second")}});

  QList<Row> panels;
  // Every dock under the window gets a row, even when PanelNote has nothing to say about it.
  for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
    panels.append({Caption(dock->windowTitle()), QString(), PanelNote(dock)});
  html += Table(QStringLiteral("Panels"), panels);
  html += QStringLiteral(
      "<h3>Words</h3><p><b>grid spacing</b>: the distance in A between the points of a "
      "grid map. <b>pixel block</b>: the square of screen pixels that shows one density sample "
      "of the section. <b>slab depth</b>: the thickness in A about the plane within which atoms "
      "are drawn.</p>");
  return html;
}

void ShowHelpPage(QMainWindow& window) {
  // Looking the dialog up by object name means repeated calls reuse one page instead of stacking
  // new ones.
  auto* page = window.findChild<QDialog*>(QStringLiteral("helpPage"));
  QTextBrowser* browser = nullptr;
  if (!page) {
    page = new QDialog(&window);
    page->setObjectName(QStringLiteral("helpPage"));
    page->setWindowTitle(QStringLiteral("Zelka Help"));
    // Turning off WA_QuitOnClose keeps the help page from counting as a window that ends the
    // application when it closes.
    page->setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(page);
    browser = new QTextBrowser(page);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links are not handed to an external browser.
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    page->resize(640, 720);
  } else {
    browser = page->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
  }
  // The HTML is rebuilt on every call, so the page follows any actions or shortcuts changed since
  // it was last shown.
  browser->setHtml(HelpPageHtml(window));
  // show, raise and activateWindow also bring back a page that is already open but hidden behind
  // the main window.
  page->show();
  page->raise();
  page->activateWindow();
}

}  // namespace zelka
