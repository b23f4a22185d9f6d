/*
 * Builds a fixed-size form whose OK button and Enter key both lead to Btn_OKClick. That method
 * leaves checking and creating to create_configuration, then either reports the refusal or accepts
 * the dialog, so it accepts only once the configuration exists and has been opened. The edit is
 * emptied at each showing.
 */
#include "workspace/new_project_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/messages.h"
#include "workspace/configurations.h"
#include "workspace/workspace.h"

namespace tessary {

TFNew_Project::TFNew_Project(const TextTable& texts, Workspace& workspace, Messages& messages, QWidget* parent)
    : QDialog(parent), texts_(texts), workspace_(workspace), messages_(messages) {
  setObjectName("FNew_Project");
  setFixedSize(331, 162);
  apply_window_style(this);

  add_title_panel(this, 331);

  auto* label1 = add_plain_label(this, "Label1");
  label1->move(16, 70);

  e_new_proj_ = new QLineEdit(this);
  e_new_proj_->setObjectName("E_New_Proj");
  e_new_proj_->setGeometry(16, 94, 297, 24);

  auto* p_button = new QWidget(this);
  p_button->setObjectName("P_Button");
  p_button->setGeometry(0, 162 - 40, 331, 40);

  btn_ok_ = new QPushButton(p_button);
  btn_ok_->setObjectName("Btn_OK");
  btn_ok_->setGeometry(85, 6, 110, 28);
  btn_cancel_ = new QPushButton(p_button);
  btn_cancel_->setObjectName("Btn_Cancel");
  btn_cancel_->setGeometry(203, 6, 110, 28);
  // Enter is handled by the edit alone, so it never runs OK twice.
  for (QPushButton* button : {btn_ok_, btn_cancel_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  connect(btn_ok_, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
  connect(e_new_proj_, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
  connect(btn_cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last because the text table refers to the children by the object names set above.
  Set_Lang();
}

void TFNew_Project::Set_Lang() {
  apply_texts(this, texts_,
              {{"", TextBinding::Caption, 100},
               {"L_SW_Desc", TextBinding::Caption, 101},
               {"Label1", TextBinding::Caption, 102},
               {"Btn_OK", TextBinding::Caption, 103},
               {"Btn_Cancel", TextBinding::Caption, 104},
               {"E_New_Proj", TextBinding::Hint, 108},
               {"Btn_OK", TextBinding::Hint, 109},
               {"Btn_Cancel", TextBinding::Hint, 110}});
}

void TFNew_Project::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The same dialog object can be shown again, so the name left from the last showing is dropped.
  e_new_proj_->clear();
  e_new_proj_->setFocus();
}

void TFNew_Project::Btn_OKClick() {
  const int refusal = create_configuration(workspace_, utf8(e_new_proj_->text()));
  // The refusal is itself a text index, so it selects the message directly. The return skips
  // accept: the dialog stays open and the typed name can be corrected.
  if (refusal != 0) {
    messages_.error(texts_[refusal]);
    return;
  }
  accept();
}

}  // namespace tessary
