/*
 * Shows the diagnostics of a check as a table and turns a chosen row into a line and column to go
 * to. The model owns the vector and makes each cell on request, so nothing is built per row in
 * advance. Row numbers are indexes into that vector, which is how the list finds the diagnostic
 * behind a row. The texts and the message converter are set separately and may change while rows
 * are shown.
 */
#include "check/ui/CheckResults.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace klq::ui {

void CheckResultsModel::setDiagnostics(std::vector<klq::check::Diagnostic> all) {
  // The swap has to stay between the two reset calls, so that views drop indexes into the old
  // rows.
  beginResetModel();
  all_ = std::move(all);
  endResetModel();
}

void CheckResultsModel::setTexts(const QStringList& titles, const QString& error, const QString& warning) {
  titles_ = titles;
  error_ = error;
  warning_ = warning;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
  // Of the cells, just those in the severity column use these words. With no rows the last index
  // would be row -1, so nothing is sent.
  if (!all_.empty()) emit dataChanged(index(0, SeverityColumn), index(rowCount() - 1, SeverityColumn));
}

int CheckResultsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(all_.size());
}

int CheckResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const klq::check::Diagnostic& d = all_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case LineColumn: return QVariant::fromValue(static_cast<qlonglong>(d.line));
      case ColumnColumn: return QVariant::fromValue(static_cast<qlonglong>(d.column));
      case SeverityColumn: return d.severity == klq::check::Severity::Error ? error_ : warning_;
      case MessageColumn:
        // Without a converter each byte becomes the Latin-1 character of the same value.
        return shown_ ? shown_(d.message) : QString::fromLatin1(d.message.data(), qsizetype(d.message.size()));
    }
  }
  // Covers the line and column numbers, the first two values of the enum.
  if (role == Qt::TextAlignmentRole && index.column() <= ColumnColumn)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  return {};
}

QVariant CheckResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Until titles are set, or if there are too few, the base class supplies the heading.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
    return titles_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

CheckResultsList::CheckResultsList(QWidget* parent) : QTableView(parent), model_(new CheckResultsModel(this)) {
  setObjectName("CheckResults");
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setShowGrid(false);
  verticalHeader()->hide();
  // Fixed row heights and column widths: no row is measured, whatever the count.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  // Widths follow the font: the line column is nine digits wide.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  setColumnWidth(CheckResultsModel::LineColumn, digit * 9);
  setColumnWidth(CheckResultsModel::ColumnColumn, digit * 8);
  setColumnWidth(CheckResultsModel::SeverityColumn, digit * 11);
  connect(this, &QAbstractItemView::activated, this, &CheckResultsList::choose);
  connect(this, &QAbstractItemView::doubleClicked, this, &CheckResultsList::choose);
}

void CheckResultsList::choose(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The row serves directly as an index, so a sorting or filtering model placed in between would
  // need its rows mapped back first.
  const auto& d = model_->diagnostics()[static_cast<size_t>(index.row())];
  emit placeChosen(static_cast<int>(d.line), static_cast<int>(d.column));
}

}  // namespace klq::ui
