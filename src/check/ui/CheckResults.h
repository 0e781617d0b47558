#pragma once
// The list of a syntax check's results (line, column, severity, message), one row per
// diagnostic. A model over the check's own vector, so that a list of many thousands of
// rows shows at once. Activating a row (double click, Enter) asks to go to its place.
#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <string_view>
#include <vector>

#include "check/SyntaxChecker.h"

namespace klq::ui {

class CheckResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { LineColumn, ColumnColumn, SeverityColumn, MessageColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void setDiagnostics(std::vector<klq::check::Diagnostic> all);
  const std::vector<klq::check::Diagnostic>& diagnostics() const { return all_; }
  // Column titles and the two severity words, as shown.
  void setTexts(const QStringList& titles, const QString& error, const QString& warning);
  // How the messages' bytes (code page) are shown.
  void setShown(std::function<QString(std::string_view)> shown) { shown_ = std::move(shown); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<klq::check::Diagnostic> all_;
  QStringList titles_;
  QString error_, warning_;
  std::function<QString(std::string_view)> shown_;
};

class CheckResultsList : public QTableView {
  Q_OBJECT

 public:
  explicit CheckResultsList(QWidget* parent = nullptr);
  CheckResultsModel* results() const { return model_; }

 signals:
  // A row was activated: go to its place.
  void placeChosen(int line, int column);

 private:
  void choose(const QModelIndex& index);
  CheckResultsModel* model_;
};

}  // namespace klq::ui
