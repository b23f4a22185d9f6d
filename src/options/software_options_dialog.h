#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tessary {

class TextTable;
struct ProgramSettings;
class Messages;

namespace options {
class HttpClient;
}

// Software Options: the user-interface language (six per page, with flags), the
// internet and new-version options and two table editor options. OK stores them
// in the settings; a language picked here takes effect at once in every window.
class TFSoftOptions : public QDialog {
  Q_OBJECT

 public:
  // change_language re-labels every window after the text table was reloaded;
  // update_site is where the version check asks.
  // The texts are reloaded while a language is previewed; the settings change
  // only through OK.
  TFSoftOptions(TextTable& texts, ProgramSettings& settings, std::filesystem::path language_dir, Messages& messages,
                options::HttpClient& http, std::string update_site, std::function<void()> change_language,
                QWidget* parent = nullptr);

  void Set_Lang();
  // True when the maker's site reports a newer version.
  bool Check_Version();

  const std::string& Language_In_Use() const { return language_in_use_; }
  int Show_Page() const { return show_page_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Create_Lang_List();
  void Update_Lang_Page(int page);
  void Btn_NextClick(bool forward);
  void LangClick(int slot);
  void Update_CheckBox();
  void Btn_Check_UpdateClick();
  void Btn_OKClick();

  TextTable& texts_;
  ProgramSettings& settings_;
  std::filesystem::path language_dir_;
  Messages& messages_;
  options::HttpClient& http_;
  std::string update_site_;
  std::function<void()> change_language_;

  std::vector<std::string> sl_languages_;
  int show_page_ = 1;
  std::string language_in_use_;

  QTabWidget* pc_options_;
  QWidget* ts_language_;
  QLabel* l_sel_lang_;
  std::array<QLabel*, 6> flag_images_{};
  std::array<QLabel*, 6> name_labels_{};
  QLabel* l_page_lang_;
  QPushButton* btn_prev_;
  QPushButton* btn_next_;
  QCheckBox* cb_en_con_;
  QCheckBox* cb_update_;
  QPushButton* btn_check_update_;
  QLabel* ll_check_update_;
  QCheckBox* cb_soft_set_jump_table_;
  QCheckBox* cb_double_click_auto_size_;
};

}  // namespace tessary
