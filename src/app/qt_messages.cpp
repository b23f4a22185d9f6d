#include "app/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

#include "app/qt_text.h"

namespace tessary {
namespace {

QWidget* owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// The caption is the program's; the text says what happened. The text often
// quotes a file or a folder name, so it is never taken for markup.
QMessageBox::StandardButton show_box(QMessageBox::Icon icon, const std::string& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, QApplication::applicationDisplayName(), qs(text), buttons, owner());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(default_button);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtMessages::error(const std::string& text) {
  show_box(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::warning(const std::string& text) {
  show_box(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::information(const std::string& text) {
  show_box(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessages::ask(const std::string& text) {
  return show_box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace tessary
