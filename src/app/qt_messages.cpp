#include "app/qt_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/product.h"

namespace tessary {
namespace {

QWidget* owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// The caption is the program's; the text says what happened. The text often
// quotes a file or a folder name, so it is never taken for markup. Qt's own
// button captions are English whatever the language, so the table names them.
QMessageBox::StandardButton show_box(const TextTable& texts, QMessageBox::Icon icon, const std::string& text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, QString::fromLatin1(product::kVendorLabel), qs(text), buttons, owner());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(default_button);
  const std::pair<QMessageBox::StandardButton, int> captions[] = {
      {QMessageBox::Ok, kTextButtonOk}, {QMessageBox::Yes, kTextButtonYes}, {QMessageBox::No, kTextButtonNo}};
  for (const auto& [button, caption] : captions) {
    if (QAbstractButton* shown = box.button(button)) shown->setText(qs(texts[caption]));
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtMessages::error(const std::string& text) {
  show_box(texts_, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::warning(const std::string& text) {
  show_box(texts_, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::information(const std::string& text) {
  show_box(texts_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessages::ask(const std::string& text) {
  return show_box(texts_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace tessary
