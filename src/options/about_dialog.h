#pragma once

#include <QDialog>
#include <filesystem>

namespace tessary {

class TextTable;

// The About box: product identity, program version, the version of the loaded
// language file, the folder the program keeps its workspace in and the source
// of the PGN database. Its texts are
// fixed, not taken from the text table.
class TFAbout : public QDialog {
  Q_OBJECT

 public:
  // The program folder is the workspace the box names.
  TFAbout(const TextTable& texts, std::filesystem::path program_dir, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Label4Click();

  const TextTable& texts_;
  std::filesystem::path program_dir_;
  int value_left_ = 0;  // left of the value column, right of the widest caption
};

}  // namespace tessary
