#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tessary {

class TextTable;
class Workspace;

// Open Configuration: lists the configuration folders under PROJECTS with the
// open one preselected; its result is the chosen name (empty for none).
class TFOpenConf : public QDialog {
  Q_OBJECT

 public:
  TFOpenConf(const TextTable& texts, const Workspace& workspace, QWidget* parent = nullptr);

  void Set_Lang();
  const std::string& Name_Conf() const { return name_conf_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void ListBox1Click(int row);

  const TextTable& texts_;
  const Workspace& workspace_;
  std::vector<std::string> sl_;  // configuration names, in list order
  std::string name_conf_;
  QListWidget* list_box1_;
  QWidget* p_button_;
  QPushButton* btn_ok_;
  QPushButton* btn_cancel_;
};

}  // namespace tessary
