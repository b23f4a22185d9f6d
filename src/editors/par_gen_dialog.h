#pragma once

#include <QDialog>
#include <array>

#include "model/par_gen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

struct AppState;
class Messages;

// Communication settings: the device kind, the NMEA 2000 and CANopen ports and
// the Ethernet addresses of the open configuration, stored in ParGen.xml.
class TFParGen : public QDialog {
  Q_OBJECT

 public:
  TFParGen(AppState& state, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  bool Is_Change() const { return is_change_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Group {
    QGroupBox* box = nullptr;
    QPushButton* collapse = nullptr;
    QPushButton* expand = nullptr;
    std::vector<QWidget*> first_row;  // hidden while the group is collapsed
    bool expanded = true;
  };

  void FormShow();
  void Move_GroupBoxs();
  void Set_Group_Expanded(Group& group, bool expanded);
  void On_Change();
  void Btn_OKClick();
  void Btn_CancelClick();

  void show_values(const GeneralParameters& parameters);
  GeneralParameters typed_values() const;
  int device_type() const;

  QLabel* add_label(QWidget* parent, const char* name, int left, int top);
  QLineEdit* add_edit(QWidget* parent, const char* name, int left, int top, int width);
  QCheckBox* add_check(QWidget* parent, const char* name, int left, int top, int width = 260);
  QComboBox* add_list(QWidget* parent, const char* name, int left, int top, int width);
  Group& add_group(int index, const char* name, const char* collapse, const char* expand);

  AppState& state_;
  Messages& messages_;
  bool is_change_ = false;
  bool showing_values_ = false;
  std::array<Group, 4> groups_;

  QComboBox* cb_select_device_;
  QComboBox* cb_nmea2000_baud_;
  QLabel* l_nmea2000_to_;
  QLineEdit* e_nmea2000_to_;
  QCheckBox* cb_nmea2000_en_peer_;
  QLabel* l_nmea2000_devid_;
  QLineEdit* e_nmea2000_devid_;
  QLineEdit* e_id_canopen_;
  QComboBox* cb_baud_canopen_;
  QCheckBox* cb_set_ope_canopen_;
  QCheckBox* cb_net_ope_canopen_;
  QLineEdit* e_no_delay_canopen_;
  QCheckBox* cb_en_sdo_client_canopen_;
  QLabel* l_sdo_client_to_canopen_;
  QLineEdit* e_sdo_client_to_canopen_;
  QCheckBox* cb_en_nodeguard_canopen_;
  QCheckBox* cb_ng_sendframe_canopen_;
  QLabel* l_ng_sf_time_canopen_;
  QLineEdit* e_ng_sf_time_canopen_;
  QLabel* l_tpdo_canopen_;
  QComboBox* cb_tpdo_canopen_;
  QLabel* l_time_tpdo_canopen_;
  QLineEdit* e_time_tpdo_canopen_;
  std::array<QLineEdit*, 12> address_edits_;  // IP, subnet mask, gateway octets in order
  QCheckBox* cb_eth_en_gat_;
  QPushButton* btn_ok_;
  QPushButton* btn_cancel_;
};

}  // namespace tessary
