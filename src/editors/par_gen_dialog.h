/*
 * Declares the communication settings dialog together with the numbers of its texts. The dialog
 * keeps no copy of the parameters between calls: show_values puts them into the controls and
 * typed_values gathers them again for saving. Four Group records carry the fold state from which
 * the layout is recomputed. The services it receives are held by reference, so they have to
 * outlive the dialog.
 */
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

struct ConfigurationFiles;
class FileSystem;
class TextTable;
class Ipv4Edit;
class Messages;

// The texts of the communication settings window.
inline constexpr int kTextParGenCaption = 400;
inline constexpr int kTextParGenTitle = 401;
inline constexpr int kTextParGenOk = 402;
inline constexpr int kTextParGenCancel = 403;
inline constexpr int kTextParGenSelectDeviceGroup = 404;
// The serial text becomes item 0 of the device list and the Ethernet text item 1; those positions
// are the stored device codes.
inline constexpr int kTextParGenSerialDevice = 405;
inline constexpr int kTextParGenEthernetDevice = 406;
inline constexpr int kTextParGenSelectDeviceHint = 407;
inline constexpr int kTextParGenNmea2000Group = 408;
inline constexpr int kTextParGenNmea2000BaudLabel = 409;
inline constexpr int kTextParGenNmea2000TimeOutLabel = 410;
inline constexpr int kTextParGenPeerToPeer = 411;
inline constexpr int kTextParGenNmea2000DeviceIdLabel = 412;
inline constexpr int kTextParGenNmea2000BaudHint = 413;
inline constexpr int kTextParGenNmea2000TimeOutHint = 414;
inline constexpr int kTextParGenPeerToPeerHint = 415;
inline constexpr int kTextParGenNmea2000DeviceIdHint = 416;
inline constexpr int kTextParGenCanopenGroup = 417;
inline constexpr int kTextParGenCanopenIdLabel = 418;
inline constexpr int kTextParGenCanopenBaudLabel = 419;
inline constexpr int kTextParGenSetOperational = 420;
inline constexpr int kTextParGenNetworkStart = 421;
inline constexpr int kTextParGenSdoClient = 422;
inline constexpr int kTextParGenSdoClientTimeOutLabel = 423;
inline constexpr int kTextParGenNodeGuarding = 424;
inline constexpr int kTextParGenSendNodeStates = 425;
inline constexpr int kTextParGenSendNodeStatesTimeLabel = 426;
inline constexpr int kTextParGenTpdoLabel = 427;
// Item 0 of the TPDO list, followed by the on-change text as item 1; sent_tpdo stores this
// position.
inline constexpr int kTextParGenTpdoOnTimer = 428;
inline constexpr int kTextParGenTpdoOnChange = 429;
inline constexpr int kTextParGenTpdoTimeLabel = 430;
inline constexpr int kTextParGenCanopenIdHint = 431;
inline constexpr int kTextParGenCanopenBaudHint = 432;
inline constexpr int kTextParGenSetOperationalHint = 433;
inline constexpr int kTextParGenNetworkStartHint = 434;
inline constexpr int kTextParGenNetworkStartDelayHint = 435;
inline constexpr int kTextParGenSdoClientHint = 436;
inline constexpr int kTextParGenSdoClientTimeOutHint = 437;
inline constexpr int kTextParGenNodeGuardingHint = 438;
inline constexpr int kTextParGenSendNodeStatesHint = 439;
inline constexpr int kTextParGenSendNodeStatesTimeHint = 440;
inline constexpr int kTextParGenTpdoHint = 441;
inline constexpr int kTextParGenTpdoTimeHint = 442;
// This hint and the next are shared by the fold buttons of all four groups.
inline constexpr int kTextParGenCollapseHint = 443;
inline constexpr int kTextParGenExpandHint = 444;
inline constexpr int kTextParGenOkHint = 445;
inline constexpr int kTextParGenCancelHint = 446;
inline constexpr int kTextParGenEthernetGroup = 447;
inline constexpr int kTextParGenIpAddressLabel = 448;
inline constexpr int kTextParGenSubnetMaskLabel = 449;
inline constexpr int kTextParGenGateway = 450;
// The hints of the twelve address octets, four each for the IP address, the
// subnet mask and the gateway: "Insert first byte of IP Address", ...
inline constexpr int kTextParGenFirstOctetHint = 451;
// Comes right after the twelve octet hints: 451 + 12 = 463. Numbers 452 to 462 are in use although
// no constant names them.
inline constexpr int kTextParGenGatewayHint = 463;

// Communication settings: the device kind, the NMEA 2000 and CANopen ports and
// the Ethernet addresses of the open configuration, stored in ParGen.xml.
class TFParGen : public QDialog {
  Q_OBJECT

 public:
  // file_system is a reference to the caller's pointer, so pass a pointer variable that lives as
  // long as the dialog, not a temporary such as an address expression.
  TFParGen(const TextTable& texts, const ConfigurationFiles& files, const FileSystem* const& file_system,
           Messages& messages, QWidget* parent = nullptr);

  // Puts the device and TPDO lists back on their first item; the next show selects the stored
  // ones.
  void Set_Lang();
  bool Is_Change() const { return is_change_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // One collapsible box. Of its two buttons, the one that would change the current state is shown
  // and the other is hidden.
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

  // Counterpart of typed_values: a new parameter needs a line in both, or it is shown but not
  // saved, or the reverse.
  void show_values(const GeneralParameters& parameters);
  GeneralParameters typed_values() const;
  int device_type() const;

  QLabel* add_label(QWidget* parent, const char* name, int left, int top);
  QLineEdit* add_edit(QWidget* parent, const char* name, int left, int top, int width);
  QCheckBox* add_check(QWidget* parent, const char* name, int left, int top, int width = 260);
  QComboBox* add_list(QWidget* parent, const char* name, int left, int top, int width);
  Group& add_group(int index, const char* name, const char* collapse, const char* expand);

  const TextTable& texts_;
  // The path is looked up at each show and each save, not copied at construction.
  const ConfigurationFiles& files_;
  const FileSystem* const& file_system_;  // where OK saves; the state may swap it
  Messages& messages_;
  // Set by On_Change, cleared by FormShow, and handed to the discard check on Cancel.
  bool is_change_ = false;
  // True while show_values fills the controls; On_Change does nothing during that time.
  bool showing_values_ = false;
  // Indexed by the kGroup values. The size must match the flag array in Move_GroupBoxs.
  std::array<Group, 4> groups_;

  // These pointers have no initial value; the constructor assigns all of them before its first
  // Move_GroupBoxs call. The widgets belong to their Qt parents and are not deleted by hand.
  QComboBox* cb_select_device_;
  QComboBox* cb_nmea2000_baud_;
  // The time-out label and edit are hidden for an Ethernet device, while the device ID pair is
  // visible for that device alone.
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
  // From here to the node state time edit, the controls are visible for an Ethernet device; the
  // four TPDO controls after them take their place otherwise.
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
  std::array<Ipv4Edit*, 3> address_edits_;  // IP, subnet mask, gateway
  QCheckBox* cb_eth_en_gat_;
  QPushButton* btn_ok_;
  QPushButton* btn_cancel_;
};

}  // namespace tessary
