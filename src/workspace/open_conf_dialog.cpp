/*
 * Lists the configurations and keeps name_conf_ in step with the current row. FormShow fills sl_
 * and the list box in the same order at each showing, so one row number serves both, and
 * ListBox1Click relies on that. OK and a double click merely accept, since the name was recorded
 * when the row changed. Cancel does not clear the name, so the dialog's result has to be looked at
 * before Name_Conf is used.
 */
#include "workspace/open_conf_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "workspace/configurations.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {
constexpr int kListLeft = 16;
constexpr int kListTop = 94;
constexpr int kButtonPanelHeight = 40;
}  // namespace

TFOpenConf::TFOpenConf(const TextTable& texts, const Workspace& workspace, QWidget* parent)
    : QDialog(parent), texts_(texts), workspace_(workspace) {
  setObjectName("FOpenConf");
  resize(377, 351);
  setMinimumSize(300, 220);
  apply_window_style(this);

  add_title_panel(this, 377);

  auto* label1 = add_plain_label(this, "Label1");
  label1->move(16, 70);

  list_box1_ = new QListWidget(this);
  list_box1_->setObjectName("ListBox1");
  list_box1_->setSelectionMode(QAbstractItemView::SingleSelection);

  p_button_ = new QWidget(this);
  p_button_->setObjectName("P_Button");
  btn_ok_ = new QPushButton(p_button_);
  btn_ok_->setObjectName("Btn_OK");
  btn_cancel_ = new QPushButton(p_button_);
  btn_cancel_->setObjectName("Btn_Cancel");

  // The row change covers the keyboard as well as the mouse.
  connect(list_box1_, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
  connect(list_box1_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(btn_ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btn_cancel_, &QPushButton::clicked, this, &QDialog::reject);

  Set_Lang();
}

void TFOpenConf::Set_Lang() {
  apply_texts(this, texts_,
              {{"", TextBinding::Caption, 200},
               {"L_SW_Desc", TextBinding::Caption, 201},
               {"Label1", TextBinding::Caption, 202},
               {"Btn_OK", TextBinding::Caption, 203},
               {"Btn_Cancel", TextBinding::Caption, 204},
               {"ListBox1", TextBinding::Hint, 205},
               {"Btn_OK", TextBinding::Hint, 206},
               {"Btn_Cancel", TextBinding::Hint, 207}});
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The list follows the window's size; the buttons stay centred at the bottom.
  const int w = width();
  const int h = height();
  // At the starting size of 377 by 351 the list gets 345 by 209; at the minimum height of 220 it
  // still has 78.
  list_box1_->setGeometry(kListLeft, kListTop, w - 2 * kListLeft, h - kListTop - kButtonPanelHeight - 8);
  p_button_->setGeometry(0, h - kButtonPanelHeight, w, kButtonPanelHeight);
  // Both buttons keep 6 from the middle. With a width of 377 the middle is 188: this one spans 72
  // to 182 and the other starts at 194.
  btn_ok_->setGeometry(w / 2 - 116, 6, 110, 28);
  btn_cancel_->setGeometry(w / 2 + 6, 6, 110, 28);
}

void TFOpenConf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFOpenConf::FormShow() {
  sl_ = list_configurations(workspace_.projects_dir());
  {
    // Keeps row changes during the refill from reaching ListBox1Click while the list box and sl_
    // do not yet match.
    const QSignalBlocker quiet(list_box1_);
    list_box1_->clear();
    for (const std::string& name : sl_) list_box1_->addItem(qs(name));
  }
  name_conf_.clear();
  if (sl_.empty()) return;
  const int found = find_configuration(sl_, workspace_.conf_name());
  list_box1_->setCurrentRow(found >= 0 ? found : 0);
  // Called directly because setCurrentRow emits nothing when the row is already current, and the
  // name cleared above would then stay empty.
  ListBox1Click(list_box1_->currentRow());
}

void TFOpenConf::ListBox1Click(int row) {
  // Row -1, which Qt reports when no row is current, leaves the last name in place.
  if (row >= 0 && row < static_cast<int>(sl_.size())) name_conf_ = sl_[static_cast<std::size_t>(row)];
}

}  // namespace tessary
