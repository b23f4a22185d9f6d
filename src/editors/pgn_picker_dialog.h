#pragma once

#include <QDialog>

#include "model/pgn_database.h"

class QLineEdit;
class QListWidget;

namespace tessary {

class TextTable;

// The PGN picker of the frame editors: the database's PGNs (number · name ·
// transport · length), filtered as the user types a number or words of the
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
  QLineEdit* filter_;
  QListWidget* list_;
};

// One line of the picker's list: "129025 · Position, Rapid Update · single
// frame · 8 bytes" ("variable length" when the length varies).
std::string picker_line(const pgn::Pgn& pgn);

}  // namespace tessary
