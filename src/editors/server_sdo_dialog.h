#pragma once

#include <QDialog>
#include <array>

#include "editors/server_sdo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessary {

struct ConfigurationFiles;
class FileSystem;
class TextTable;
class Messages;
class TabStopDelegate;
namespace pgn {
class LazyDatabase;
}

// Server SDO objects in read or in write: the enabled frames of the frame file,
// the objects attached to the selected frame, and the green edit group for one
// object. The two dialogs differ only in the direction they hand to this one;
// the rules are the editor's.
class ServerSdoDialog : public QDialog {
  Q_OBJECT

 public:
  // The copy buffers keep the objects copied in either window for the whole run.
  ServerSdoDialog(SdoDirection direction, const TextTable& texts, const ConfigurationFiles& files,
                  ServerSdoCopyBuffers& copy_buffers, const FileSystem* const& file_system,
                  pgn::LazyDatabase& pgn_database, Messages& messages, QWidget* parent);

  void Set_Lang();
  ServerSdoEditor& editor() { return editor_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Where the window's texts start in the text table; the write dialog has one
  // label more (the send selector), so its later blocks move by one.
  struct Texts {
    int caption;
    int first_label;
    int first_button_caption;
    int first_hint;
    int first_button_hint;
  };
  static Texts texts_of(SdoDirection direction);

  void FormShow();
  void LB_NMEA2000_FramesClick();
  void LB_SDOsClick();
  void CB_Dim_SDOChange(int position);
  void Btn_Click(QPushButton* sender);
  void Btn_OKClick();

  // The controls made to show the editor.
  void Aggiorna_Lista_Frame();
  void Aggiorna_Lista_SDOs();
  void Aggiorna_Green_Fields();
  void Aggiorna_Lista_Byte();
  // The title panel's line: the fields the edit group's value bytes take from
  // the selected frame's PGN, or the PGN's name while no byte is picked.
  void update_pgn_info();
  void place_pgn_info();

  QLabel* add_label(const char* name, int left, int top);
  QComboBox* add_green_list(const char* name, int left, int top);
  QPushButton* add_button(const char* name, int left, int top);

  const TextTable& text_table_;
  const ConfigurationFiles& files_;
  const FileSystem* const& file_system_;  // where OK saves; the state may swap it
  pgn::LazyDatabase& pgn_database_;
  Messages& messages_;
  ServerSdoEditor editor_;
  Texts texts_;
  bool filling_ = false;      // the program is refilling the lists: no click handlers
  bool hints_ready_ = false;  // the window is drawn: a database notice may show over it

  QLabel* l_can_frame_desc2_ = nullptr;
  QLabel* pgn_info_ = nullptr;
  QListWidget* lb_nmea2000_frames_ = nullptr;
  TabStopDelegate* frame_tabs_ = nullptr;
  QListWidget* lb_sdos_ = nullptr;
  QLineEdit* e_index_sdo_ = nullptr;
  QLineEdit* e_sub_sdo_ = nullptr;
  QComboBox* cb_dim_sdo_ = nullptr;
  std::array<QComboBox*, 4> cb_byte_sdo_{};
  QComboBox* cb_sdo_send_on_write_ = nullptr;     // write dialog only
  std::array<QPushButton*, 5> object_buttons_{};  // Create, Modify, Delete, Copy, Paste
};

// Server SDO in read: objects a CANopen master reads from received NMEA 2000
// frames, stored in RInfoCob.xml.
class TFDefine_Server_SDO_Read : public ServerSdoDialog {
  Q_OBJECT

 public:
  TFDefine_Server_SDO_Read(const TextTable& texts, const ConfigurationFiles& files, ServerSdoCopyBuffers& copy_buffers,
                           const FileSystem* const& file_system, pgn::LazyDatabase& pgn_database, Messages& messages,
                           QWidget* parent = nullptr);
};

// Server SDO in write: objects a CANopen master writes into transmitted NMEA
// 2000 frames, stored in TInfoCob.xml.
class TFDefine_Server_SDO_Write : public ServerSdoDialog {
  Q_OBJECT

 public:
  TFDefine_Server_SDO_Write(const TextTable& texts, const ConfigurationFiles& files, ServerSdoCopyBuffers& copy_buffers,
                            const FileSystem* const& file_system, pgn::LazyDatabase& pgn_database, Messages& messages,
                            QWidget* parent = nullptr);
};

}  // namespace tessary
