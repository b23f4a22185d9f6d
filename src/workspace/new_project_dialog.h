#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tessary {

class TextTable;
class Workspace;
class Messages;

// New Configuration: asks for a name, creates the configuration folder with its
// "bin" folder and makes it the open configuration.
class TFNew_Project : public QDialog {
  Q_OBJECT

 public:
  TFNew_Project(const TextTable& texts, Workspace& workspace, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Btn_OKClick();

  const TextTable& texts_;
  Workspace& workspace_;
  Messages& messages_;
  QLineEdit* e_new_proj_;
  QPushButton* btn_ok_;
  QPushButton* btn_cancel_;
};

}  // namespace tessary
