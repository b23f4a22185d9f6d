#pragma once

#include <QDialog>

#include "model/pgn_database.h"

class QLineEdit;
class QListWidget;

namespace tessary {

class TextTable;

// The PGN picker of the frame editors: the database's PGNs as summary lines
// ("129025 Position, Rapid Update · single frame · 8 bytes"), filtered as the user types a number or words of the
// name; OK or a double click chooses the current one.
class FPGNPicker : public QDialog {
  Q_OBJECT

 public:
  // ok and cancel: the captions of the calling window's OK and Cancel.
  FPGNPicker(const pgn::Database& database, const TextTable& texts, const QString& ok, const QString& cancel,
             QWidget* parent);

  // The PGN chosen; nothing before OK or while no line is current.
  const pgn::Pgn* chosen() const;

 private:
  void fill(const QString& query);

  const pgn::Database& database_;
  pgn::SummaryWords words_;  // in the window's language
  QLineEdit* filter_;
  QListWidget* list_;
};

}  // namespace tessary
