#pragma once

#include <QDialog>

namespace tessary {

struct AppState;

// The About box: product identity, program version, the version of the loaded
// language file and the folder the program keeps its workspace in. Its texts are
// fixed, not taken from the text table.
class TFAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TFAbout(const AppState& state, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Label4Click();

  const AppState& state_;
  int value_left_ = 0;  // left of the value column, right of the widest caption
};

}  // namespace tessary
