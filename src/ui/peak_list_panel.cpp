/*
 * Shows the result of a peak search as a read-only table of rows and reports the user's choices as
 * signals. showPeaks fills the rows and a parallel vector of positions, maxima first and then
 * minima, so a row index is also an index into positions_. position and rowName read the row
 * given, or the current row, and the insert button is enabled only while that row has a position.
 */
#include "ui/peak_list_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelka {

namespace {

const QStringList Columns = {QStringLiteral("Peak"),   QStringLiteral("x"),
                             QStringLiteral("y"),      QStringLiteral("z"),
                             QStringLiteral("e/A^3"),  QStringLiteral("sigma"),
                             QStringLiteral("Nearest"), QStringLiteral("Distance (A)"),
                             QStringLiteral("Symmetry")};

// Cells are selectable but not editable, and numbers are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

PeakListPanel::PeakListPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PeakListPanel"));
  auto* layout = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Each kind:"), this));
  countBox = new QSpinBox(this);
  countBox->setObjectName(QStringLiteral("PeakCount"));
  // The spin box allows 1 to 1000 extrema of each kind and starts at 20.
  countBox->setRange(1, 1000);
  countBox->setValue(20);
  controls->addWidget(countBox);
  findButton = new QPushButton(QStringLiteral("Find peaks"), this);
  findButton->setObjectName(QStringLiteral("FindPeaks"));
  controls->addWidget(findButton);
  insertButton = new QPushButton(QStringLiteral("Insert atom here"), this);
  insertButton->setObjectName(QStringLiteral("InsertPeakAtom"));
  // The insert button stays disabled until a row with a position is current.
  insertButton->setEnabled(false);
  controls->addWidget(insertButton);
  controls->addStretch();
  layout->addLayout(controls);

  table = new QTableWidget(0, static_cast<int>(Columns.size()), this);
  table->setObjectName(QStringLiteral("PeakTable"));
  table->setHorizontalHeaderLabels(Columns);
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(table);
  summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("PeakSummary"));
  layout->addWidget(summary);

  connect(findButton, &QPushButton::clicked, this, [this] { emit searchRequested(countBox->value()); });
  connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (const auto p = position(row)) emit centreRequested((*p)[0], (*p)[1], (*p)[2]);
  });
  connect(table, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { insertButton->setEnabled(position(row).has_value()); });
  connect(insertButton, &QPushButton::clicked, this, [this] {
    if (const auto p = position()) emit insertRequested((*p)[0], (*p)[1], (*p)[2], rowName());
  });
}

void PeakListPanel::clear() {
  table->setRowCount(0);
  positions_.clear();
  summary->clear();
  insertButton->setEnabled(false);
}

void PeakListPanel::showPeaks(const PeakList& list) {
  // Clearing first keeps positions_ in step with the rows.
  clear();
  const int rows = static_cast<int>(list.peaks.size() + list.holes.size());
  table->setRowCount(rows);
  int row = 0;
  auto add = [&](const std::vector<MapPeak>& peaks, QChar prefix) {
    for (std::size_t i = 0; i < peaks.size(); ++i, ++row) {
      const MapPeak& p = peaks[i];
      positions_.push_back(p.fraction);
      // Each name counts within its own kind from 1, so the second minimum is "H2".
      table->setItem(row, 0, Cell(QStringLiteral("%1%2").arg(prefix).arg(i + 1), false));
      for (int k = 0; k < 3; ++k) table->setItem(row, 1 + k, Cell(QString::number(p.fraction[k], 'f', 5), true));
      table->setItem(row, 4, Cell(QString::number(p.height, 'f', 3), true));
      table->setItem(row, 5, Cell(QString::number(p.sigma, 'f', 2), true));
      // A negative atom index leaves the last three columns empty.
      const bool near = p.nearest.atomIndex >= 0;
      table->setItem(row, 6, Cell(near ? QString::fromStdString(p.nearest.label) : QString(), false));
      table->setItem(row, 7, Cell(near ? QString::number(p.nearest.distance, 'f', 3) : QString(), true));
      table->setItem(row, 8, Cell(near ? QString::fromStdString(p.nearest.triplet) : QString(), false));
    }
  };
  add(list.peaks, QLatin1Char('Q'));
  add(list.holes, QLatin1Char('H'));
  table->resizeColumnsToContents();
  summary->setText(QStringLiteral("%1 maxima, %2 minima; rms of the map %3 e/A^3")
                       .arg(list.peaks.size())
                       .arg(list.holes.size())
                       .arg(list.rms, 0, 'f', 4));
}

std::optional<Vec3d> PeakListPanel::position(int row) const {
  if (row < 0) row = table->currentRow();
  // The row is checked against positions_, so a row without a stored position gives nothing.
  if (row < 0 || row >= static_cast<int>(positions_.size())) return std::nullopt;
  return positions_[static_cast<std::size_t>(row)];
}

QString PeakListPanel::rowName(int row) const {
  if (row < 0) row = table->currentRow();
  const QTableWidgetItem* item = row >= 0 ? table->item(row, 0) : nullptr;
  // The name is the text in the first column; it is empty when there is no row or no item.
  return item ? item->text() : QString();
}

}  // namespace zelka
