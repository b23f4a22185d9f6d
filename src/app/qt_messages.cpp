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

// The caption is the program's; the text says what happened.
QString caption() { return QApplication::applicationDisplayName(); }

}  // namespace

void QtMessages::error(const std::string& text) {
  QMessageBox::critical(owner(), caption(), qs(text), QMessageBox::Ok);
}

void QtMessages::information(const std::string& text) {
  QMessageBox::information(owner(), caption(), qs(text), QMessageBox::Ok);
}

bool QtMessages::ask(const std::string& text) {
  return QMessageBox::question(owner(), caption(), qs(text), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tessary
