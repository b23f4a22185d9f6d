#pragma once

#include "i18n/qt_text.h"
#include "app/startup.h"
#include "editors/receive_pdos.h"
#include "editors/table_editor_dialog.h"
#include "editors/transmit_pdos.h"

namespace tessary {

// The transmit and receive PDO dialogs differ only in their editor, texts and
// the frame file they offer.
template <typename Editor>
class PdoDialog : public TableEditorDialog {
 public:
  struct PdoTexts {
    Texts dialog;
    std::vector<int> headers;  // column positions 0 and up
  };

  PdoDialog(const char* object_name, PdoTexts texts, std::filesystem::path ConfigurationFiles::*frames,
            std::filesystem::path ConfigurationFiles::*file, AppState& state, Messages& messages, QWidget* parent)
      : TableEditorDialog(object_name, kPdoEditorWidth, texts.dialog, state, messages, parent),
        headers_(std::move(texts.headers)),
        frames_(frames),
        file_(file),
        editor_(state.row_clipboard, state.texts, messages) {
    attach(editor_, "sga");
    use_display_hints([this](int position) { return editor_.column_visible(position); },
                      [this] { return editor_.header_hints(); });
    Set_Lang();
  }

  void Set_Lang() {
    apply_common_texts();
    QStringList headers;
    for (const int text : headers_) headers << qs(state_.texts[text]);
    grid()->grid_model().set_headers(headers);
  }

  Editor& editor() { return editor_; }

 protected:
  TableLoad open_editor() override {
    const ConfigurationFiles& files = state_.workspace.files();
    return editor_.open_files(files.par_gen, files.*frames_, files.*file_);
  }
  void apply_layout() override {
    // The serial layout's Mnemonic takes the room of the columns it hides, so
    // their widths are read while they still show: a hidden column has none.
    const int mnemonic_width =
        editor_.mnemonic_width([this](int position) { return grid()->columnWidth(position); });
    for (int position = 1; position < editor_.table().columns(); ++position) {
      grid()->set_column_shown(position, editor_.column_visible(position));
    }
    grid()->setColumnWidth(Editor::kMnemonic, mnemonic_width);
  }
  std::optional<RuleBreak> check_editor() override { return editor_.check(); }
  WriteResult save_editor() override { return editor_.save(table_file(), *state_.file_system); }
  std::filesystem::path table_file() const override { return state_.workspace.files().*file_; }
  // Rows whose frame is gone are told once, when the table shows.
  void opened() override { editor_.report_lost_frames(); }

 private:
  std::vector<int> headers_;
  std::filesystem::path ConfigurationFiles::*frames_;
  std::filesystem::path ConfigurationFiles::*file_;
  Editor editor_;
};

// Define TPDO: transmit PDOs fed by received NMEA 2000 frames.
class TFDefine_TPDO : public PdoDialog<TransmitPdosEditor> {
 public:
  TFDefine_TPDO(AppState& state, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_TPDO", {{900, 901, 902, 918}, {908, 909, 910, 911, 912, 913, 914, 915, 916, 917}},
                  &ConfigurationFiles::receive_frames, &ConfigurationFiles::transmit_pdos, state, messages, parent) {}
};

// Define RPDO: receive PDOs whose bytes go into transmitted NMEA 2000 frames.
class TFDefine_RPDO : public PdoDialog<ReceivePdosEditor> {
 public:
  TFDefine_RPDO(AppState& state, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_RPDO", {{1000, 1001, 1002, 1014}, {1008, 1009, 1010, 1011, 1033, 1012, 1013}},
                  &ConfigurationFiles::transmit_frames, &ConfigurationFiles::receive_pdos, state, messages, parent) {}
};

}  // namespace tessary
