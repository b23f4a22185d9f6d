/*
 * Shows a filter field above a list of PGN lines and lets the user pick one. A change of the
 * filter text rebuilds the list through fill, which stores in each line the address of its
 * database entry; chosen reads that address back from the current line. The database must
 * therefore outlive the dialog and the pointers taken from it.
 */
#include "editors/pgn_picker_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/pgn_hints.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"

namespace tessary {

FPGNPicker::FPGNPicker(const pgn::Database& database, const TextTable& texts, const QString& ok, const QString& cancel,
                       QWidget* parent)
    : QDialog(parent), database_(database), words_(summary_words(texts, true)) {
  setObjectName("FPGNPicker");
  setWindowTitle(qs(texts[kTextPgnPickerCaption]));
  resize(620, 420);
  auto* layout = new QVBoxLayout(this);
  auto* filter_label = new QLabel(qs(texts[kTextPgnPickerFilter]), this);
  filter_label->setTextFormat(Qt::PlainText);
  layout->addWidget(filter_label);
  filter_ = new QLineEdit(this);
  filter_->setObjectName("E_PGN_Filter");
  layout->addWidget(filter_);
  list_ = new QListWidget(this);
  list_->setObjectName("LB_PGNs");
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(ok);
  buttons->button(QDialogButtonBox::Cancel)->setText(cancel);
  layout->addWidget(buttons);
  // With no current line, as when the filter matches nothing, OK does nothing and the dialog stays
  // open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (chosen() != nullptr) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(filter_, &QLineEdit::textChanged, this, &FPGNPicker::fill);
  // Called by hand because the untouched filter field emits no textChanged.
  fill({});
  filter_->setFocus();
}

void FPGNPicker::fill(const QString& query) {
  list_->clear();
  for (const pgn::Pgn* pgn : database_.search(query.toStdString())) {
    auto* item = new QListWidgetItem(qs(pgn::summary_line(*pgn, words_)), list_);
    // The pointer is stored as a quintptr, and chosen must read it back as the same type.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(pgn)));
  }
  // Makes the first match current, so that OK works without a click in the list.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

const pgn::Pgn* FPGNPicker::chosen() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? reinterpret_cast<const pgn::Pgn*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace tessary
