/*
 * Runs the options window with its three tabs: language, connection and table editor. The
 * constructor builds the widgets once, and each opening refills them from the settings through
 * FormShow. From then on the check boxes and language_in_use_ hold the pending choices, and
 * Btn_OKClick alone copies them to the settings. A language click is different: it reloads the
 * shared text table and calls change_language_ at once, before OK. The file list and show_page_
 * together decide which language a slot stands for, so a change of either is followed by
 * Update_Lang_Page.
 */
#include "options/software_options_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "options/software_options.h"
#include "options/version_check.h"
#include "workspace/settings.h"

namespace tessary {

namespace {

constexpr int kWidth = 509;
constexpr int kHeight = 373;
constexpr int kTitleHeight = 69;
constexpr int kButtonPanelHeight = 40;

struct Slot {
  QPoint flag;
  QPoint name;
};
// Slots run down the left column and then the right one, so slot 4 is at the top right. Their
// number must equal kLanguagesPerPage, on which paging and clicks count.
constexpr Slot kSlots[6] = {
    {{24, 40}, {80, 56}},   {{26, 94}, {80, 110}},   {{24, 148}, {80, 164}},
    {{254, 40}, {310, 56}}, {{254, 94}, {310, 110}}, {{254, 148}, {310, 164}},
};

}  // namespace

TFSoftOptions::TFSoftOptions(TextTable& texts, ProgramSettings& settings, std::filesystem::path language_dir,
                             Messages& messages, options::HttpClient& http, std::string update_site,
                             std::function<void()> change_language, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      settings_(settings),
      language_dir_(std::move(language_dir)),
      messages_(messages),
      http_(http),
      update_site_(std::move(update_site)),
      change_language_(std::move(change_language)) {
  setObjectName("FSoftOptions");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);

  pc_options_ = new QTabWidget(this);
  pc_options_->setObjectName("PC_Options");
  // The tabs fill what title and buttons leave: 373 - 69 - 40 = 264 pixels high.
  pc_options_->setGeometry(0, kTitleHeight, kWidth, kHeight - kTitleHeight - kButtonPanelHeight);

  // The language page.
  ts_language_ = new QWidget;
  ts_language_->setObjectName("TS_Language");
  pc_options_->addTab(ts_language_, QString());
  l_sel_lang_ = add_plain_label(ts_language_, "L_Sel_Lang");
  l_sel_lang_->move(12, 11);
  for (int k = 0; k < 6; ++k) {
    const QString number = QString::number(k + 1);
    auto* flag = new QLabel(ts_language_);
    flag->setObjectName("I_L" + number);
    flag->setGeometry(QRect(kSlots[k].flag, QSize(48, 48)));
    flag->setScaledContents(true);
    auto* name = add_plain_label(ts_language_, "L_L" + number);
    name->move(kSlots[k].name);
    for (QLabel* clickable : {flag, name}) {
      clickable->setCursor(Qt::PointingHandCursor);
      // A QLabel has no clicked signal, so the dialog watches the mouse events of both labels;
      // eventFilter maps them back to the slot.
      clickable->installEventFilter(this);
    }
    flag_images_[static_cast<std::size_t>(k)] = flag;
    name_labels_[static_cast<std::size_t>(k)] = name;
  }
  l_page_lang_ = add_plain_label(ts_language_, "L_Page_Lang");
  l_page_lang_->move(220, 212);
  btn_prev_ = new QPushButton(ts_language_);
  btn_prev_->setObjectName("Btn_Prev");
  btn_prev_->setGeometry(12, 204, 110, 28);
  btn_next_ = new QPushButton(ts_language_);
  btn_next_->setObjectName("Btn_Next");
  btn_next_->setGeometry(379, 205, 110, 28);
  connect(btn_prev_, &QPushButton::clicked, this, [this] { Btn_NextClick(false); });
  connect(btn_next_, &QPushButton::clicked, this, [this] { Btn_NextClick(true); });

  // The connection page.
  auto* ts_con_options = new QWidget;
  ts_con_options->setObjectName("TS_Con_Options");
  pc_options_->addTab(ts_con_options, QString());
  cb_en_con_ = new QCheckBox(ts_con_options);
  cb_en_con_->setObjectName("CB_En_Con");
  cb_en_con_->move(12, 16);
  cb_update_ = new QCheckBox(ts_con_options);
  cb_update_->setObjectName("CB_Update");
  cb_update_->move(36, 47);
  btn_check_update_ = new QPushButton(ts_con_options);
  btn_check_update_->setObjectName("Btn_Check_Update");
  btn_check_update_->setGeometry(36, 78, 204, 28);
  ll_check_update_ = add_link_label(ts_con_options, "LL_Check_Update");
  ll_check_update_->move(40, 120);
  ll_check_update_->hide();
  connect(btn_check_update_, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);

  // The table editor page.
  auto* ts_soft_settings = new QWidget;
  ts_soft_settings->setObjectName("TS_Soft_Settings");
  pc_options_->addTab(ts_soft_settings, QString());
  cb_soft_set_jump_table_ = new QCheckBox(ts_soft_settings);
  cb_soft_set_jump_table_->setObjectName("CB_Soft_Set_Jump_Table");
  cb_soft_set_jump_table_->move(12, 16);
  cb_double_click_auto_size_ = new QCheckBox(ts_soft_settings);
  cb_double_click_auto_size_->setObjectName("CB_DoubleClick_Auto_Size");
  cb_double_click_auto_size_->move(12, 39);

  // A toggle runs the enabling rule again. It reads just the two connection boxes, so the other
  // two change nothing by it.
  for (QCheckBox* box : {cb_en_con_, cb_update_, cb_soft_set_jump_table_, cb_double_click_auto_size_}) {
    connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
  }

  auto* p_button = new QWidget(this);
  p_button->setObjectName("P_Button");
  p_button->setGeometry(0, kHeight - kButtonPanelHeight, kWidth, kButtonPanelHeight);
  auto* btn_ok = new QPushButton(p_button);
  btn_ok->setObjectName("Btn_OK");
  btn_ok->setGeometry(16, 6, 110, 28);
  auto* btn_cancel = new QPushButton(p_button);
  btn_cancel->setObjectName("Btn_Cancel");
  btn_cancel->setGeometry(134, 6, 110, 28);
  for (QPushButton* button : {btn_ok, btn_cancel, btn_prev_, btn_next_, btn_check_update_}) {
    // Push buttons in a dialog are auto-default, so Enter could press one of them; this turns that
    // off.
    button->setAutoDefault(false);
  }
  connect(btn_ok, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
  connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last, as it needs the labelled widgets to exist with their object names.
  Set_Lang();
}

void TFSoftOptions::Set_Lang() {
  using B = TextBinding;
  // The strings match object names such as those given in the constructor, so both places must
  // change together.
  apply_texts(this, texts_,
              {{"", B::Caption, 300},
               {"L_SW_Desc", B::Caption, 301},
               {"TS_Language", B::Caption, 302},
               {"TS_Con_Options", B::Caption, 303},
               {"L_Sel_Lang", B::Caption, 304}});
  l_page_lang_->setText(qs(options::page_caption(texts_, 1, 1)));
  l_page_lang_->adjustSize();
  apply_texts(this, texts_,
              {{"Btn_Prev", B::Caption, 307},
               {"Btn_Next", B::Caption, 308},
               {"CB_En_Con", B::Caption, 309},
               {"CB_Update", B::Caption, 310},
               {"Btn_Check_Update", B::Caption, 311},
               {"Btn_OK", B::Caption, 312},
               {"Btn_Cancel", B::Caption, 313},
               {"TS_Soft_Settings", B::Caption, 319},
               {"CB_Soft_Set_Jump_Table", B::Caption, 320},
               {"CB_DoubleClick_Auto_Size", B::Caption, 321}});
  for (QCheckBox* box : {cb_en_con_, cb_update_, cb_soft_set_jump_table_, cb_double_click_auto_size_}) {
    // The boxes sit outside a layout, so their size must be fitted by hand to each new text.
    box->adjustSize();
  }
}

void TFSoftOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; refilling then would throw away choices not yet stored.
  if (!event->spontaneous()) FormShow();
}

// Puts the controls back to the stored settings, so choices left by a cancelled opening vanish,
// and reads the language list from disk anew.
void TFSoftOptions::FormShow() {
  language_in_use_ = settings_.language;
  Create_Lang_List();
  Update_CheckBox();
  ll_check_update_->hide();
  pc_options_->setCurrentWidget(ts_language_);
  cb_en_con_->setChecked(settings_.enable_internet);
  cb_update_->setChecked(settings_.enable_update);
  cb_soft_set_jump_table_->setChecked(settings_.table_options.enable_jump_field_tables);
  cb_double_click_auto_size_->setChecked(settings_.table_options.double_click_auto_size);
  // setChecked emits toggled only on a change, so no signal comes when the boxes already match the
  // settings; this call sets the enabled state either way.
  Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List() {
  sl_languages_ = options::list_language_files(language_dir_);
  show_page_ = 1;
  Update_Lang_Page(show_page_);
}

void TFSoftOptions::Update_Lang_Page(int page) {
  const options::LanguagePage shown = options::language_page(sl_languages_, page);
  l_sel_lang_->setText(qs(options::selected_language_caption(texts_, language_in_use_)));
  l_sel_lang_->adjustSize();
  l_page_lang_->setText(qs(options::page_caption(texts_, shown.page, shown.pages)));
  l_page_lang_->adjustSize();
  btn_prev_->setVisible(shown.prev_visible);
  btn_next_->setVisible(shown.next_visible);
  for (std::size_t k = 0; k < flag_images_.size(); ++k) {
    const bool visible = k < shown.names.size();
    name_labels_[k]->setVisible(visible);
    // Hidden first, so a slot whose language has no picture does not keep the flag of the page
    // before.
    flag_images_[k]->setVisible(false);
    if (!visible) continue;
    name_labels_[k]->setText(qs(shown.names[k]));
    name_labels_[k]->adjustSize();
    const auto flag = options::flag_picture(language_dir_, shown.names[k]);
    if (flag) {
      flag_images_[k]->setPixmap(QPixmap(qs(path_utf8(*flag))));
      flag_images_[k]->setVisible(true);
    }
  }
}

void TFSoftOptions::Btn_NextClick(bool forward) {
  // Only the page count is used here; at either end turn_page returns the same page and the tab is
  // merely redrawn.
  const int pages = options::language_page(sl_languages_, show_page_).pages;
  show_page_ = options::turn_page(show_page_, pages, forward);
  Update_Lang_Page(show_page_);
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
  // The release of whichever mouse button counts. For a slot the event ends here; other events go
  // on to QDialog.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (std::size_t k = 0; k < flag_images_.size(); ++k) {
      if (watched == flag_images_[k] || watched == name_labels_[k]) {
        LangClick(static_cast<int>(k) + 1);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int slot) {
  // Slots count from 1 and files from 0: slot 3 on page 2 is 6 * 1 + 3 - 1 = 8, the ninth file. A
  // slot without a file is ignored.
  const int entry = options::kLanguagesPerPage * (show_page_ - 1) + slot - 1;
  if (entry < 0 || entry >= static_cast<int>(sl_languages_.size())) return;
  const std::string name = options::language_name(sl_languages_[static_cast<std::size_t>(entry)]);
  if (!messages_.ask(options::change_language_question(texts_, language_in_use_, name))) return;
  language_in_use_ = name;
  // The table must be reloaded before change_language_, which re-labels the windows from it.
  // settings_.language stays as it was until OK.
  options::load_language_for_preview(texts_, language_dir_, name);
  change_language_();
  // Re-labelling resets the page caption to "1 / 1": show the real page again,
  // with the selected language.
  Update_Lang_Page(show_page_);
}

void TFSoftOptions::Update_CheckBox() {
  const options::ConnectionControls controls =
      options::connection_controls(cb_en_con_->isChecked(), cb_update_->isChecked());
  // Disabling cb_update_ does not uncheck it, so its mark counts again as soon as the internet is
  // allowed.
  cb_update_->setEnabled(controls.update_enabled);
  btn_check_update_->setEnabled(controls.check_button_enabled);
}

bool TFSoftOptions::Check_Version() { return options::Check_Version(http_, update_site_); }

void TFSoftOptions::Btn_Check_UpdateClick() {
  // Blocks until the query ends, with a default time-out of five seconds. False also covers a
  // failed query, so the no-update text appears then as well.
  if (Check_Version()) {
    ll_check_update_->setText(link_markup(options::download_page_url(update_site_), texts_[options::kTextNewVersion]));
  } else {
    // The same label also shows link markup, so a plain text is escaped to keep characters such as
    // an ampersand literal.
    ll_check_update_->setText(qs(texts_[options::kTextNoUpdate]).toHtmlEscaped());
  }
  ll_check_update_->adjustSize();
  ll_check_update_->show();
}

void TFSoftOptions::Btn_OKClick() {
  options::OptionChoices choices;
  choices.language = language_in_use_;
  choices.enable_internet = cb_en_con_->isChecked();
  choices.enable_update = cb_update_->isChecked();
  choices.enable_jump_field_tables = cb_soft_set_jump_table_->isChecked();
  choices.double_click_auto_size = cb_double_click_auto_size_->isChecked();
  // Stored before accept, so whoever waits for the dialog finds the new values when it closes.
  options::apply_option_choices(settings_, choices);
  accept();
}

}  // namespace tessary
