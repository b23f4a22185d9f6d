#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "update/ping.h"
#include "update/process_runner.h"
#include "update/serial_ports.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tessary {

struct ProgramSettings;
class TextTable;
class Workspace;
class Ipv4Edit;
class Messages;

// The texts of the update dialog.
inline constexpr int kTextBootSerialCaption = 1300;
inline constexpr int kTextBootSerialTitle = 1301;
inline constexpr int kTextBootEthernetCaption = 1302;
inline constexpr int kTextBootEthernetTitle = 1303;
inline constexpr int kTextBootIpAddressLabel = 1306;
inline constexpr int kTextBootComPortLabel = 1307;
inline constexpr int kTextBootDeviceListLabel = 1309;
inline constexpr int kTextBootSearch = 1310;
inline constexpr int kTextBootIpAddressHeader = 1311;
inline constexpr int kTextBootMacAddressHeader = 1312;
inline constexpr int kTextBootFindAll = 1313;
inline constexpr int kTextBootUpdateOptionLabel = 1314;
// The items of the update option list.
inline constexpr int kTextBootFirmwareAndConfiguration = 1315;
inline constexpr int kTextBootFirmware = 1316;
inline constexpr int kTextBootConfiguration = 1317;
inline constexpr int kTextBootReadBack = 1318;
inline constexpr int kTextBootCancel = 1319;
inline constexpr int kTextBootUpdate = 1320;
// The hints of the four address octets: "Insert first byte of IP Address", ...
inline constexpr int kTextBootFirstOctetHint = 1321;
inline constexpr int kTextBootComPortHint = 1325;
inline constexpr int kTextBootComListHint = 1327;
inline constexpr int kTextBootSearchHint = 1329;
inline constexpr int kTextBootDeviceListHint = 1330;
inline constexpr int kTextBootFindAllHint = 1331;
inline constexpr int kTextBootUpdateOptionsHint = 1332;
inline constexpr int kTextBootReadBackHint = 1333;
inline constexpr int kTextBootCancelHint = 1334;
inline constexpr int kTextBootUpdateHint = 1335;
// What the update came to.
inline constexpr int kTextBootDeviceNotFound = 1336;
inline constexpr int kTextBootCheckAddress = 1337;
inline constexpr int kTextBootUnpassablePath = 1452;
inline constexpr int kTextBootPingNotAllowed = 1453;
inline constexpr int kTextBootUpdaterNotStarted = 1464;
inline constexpr int kTextBootUpdaterRunning = 1465;
inline constexpr int kTextBootUpdaterEnded = 1466;
inline constexpr int kTextBootUpdaterCrashed = 1467;
inline constexpr int kTextBootUpdaterStillRunning = 1468;
inline constexpr int kTextBootFilesNotFound = 1469;
inline constexpr int kTextBootUpdaterStartFailed = 1470;

// The update dialog: the COM port (serial device) or the IP address (Ethernet
// device) and the operation to do, then the external updater is started with
// the firmware image and the configuration image and waited for.
class TFBoot : public QDialog {
  Q_OBJECT

 public:
  // The settings keep the last update's address and options.
  TFBoot(const TextTable& texts, const Workspace& workspace, ProgramSettings& settings, Messages& messages,
         QWidget* parent = nullptr);
  ~TFBoot() override;

  // The device kind the dialog is shown for: 0 serial, 1 Ethernet; set before
  // every show (from the configuration's device type).
  int Form_Type = 0;

  void Set_Lang();

  // The platform pieces, replaceable for tests; the dialog does not own them.
  void set_echo_client(update::EchoClient* client) { echo_client_ = client; }
  void set_process_runner(update::ProcessRunner* runner) { process_runner_ = runner; }
  void set_port_lister(update::SerialPortLister* lister) { port_lister_ = lister; }
  void set_clock(update::PingClock clock) { clock_ = std::move(clock); }

  // The dialog's own updater runner, whose wait limit tests may shorten.
  update::QtProcessRunner& default_process_runner() { return *own_runner_; }

  // Result of the last echo (0 none, 1 answered with data, 2 without).
  int ping_res() const { return ping_res_; }

  void update_ComPort();
  // Pings host until it answers twice or 5 s have passed; closing the dialog
  // stops it.
  bool Send_Ping(const std::string& host);
  void Btn_UpdateClick();

  // Also stops a ping under way.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Lay_Out(const std::vector<QWidget*>& panels);
  update::UpdateFolders folders() const;
  bool Can_Pass(const update::UpdaterCall& call);
  void Start_Program(const update::UpdaterCall& call);
  void Show_Result(const update::UpdaterRun& run);

  const TextTable& texts_;
  const Workspace& workspace_;
  ProgramSettings& settings_;
  Messages& messages_;
  int ping_res_ = 0;
  update::PingOutcome last_ping_;
  bool ping_cancelled_ = false;

  std::unique_ptr<update::IcmpEchoClient> own_echo_;
  std::unique_ptr<update::QtProcessRunner> own_runner_;
  std::unique_ptr<update::QtSerialPortLister> own_lister_;
  update::EchoClient* echo_client_;
  update::ProcessRunner* process_runner_;
  update::SerialPortLister* port_lister_;
  update::PingClock clock_;
  std::vector<update::SerialPortEntry> ports_;

  QWidget* p_title_;
  QLabel* l_sw_desc_;
  QWidget* p_ip_address_;
  Ipv4Edit* e_ip_;
  QWidget* p_serial_;
  QComboBox* cb_com_port_;
  QPushButton* btn_com_list_;
  QWidget* p_options_;
  QComboBox* cb_update_options_;
  QCheckBox* cb_update_option_read_back_;
  QLabel* l_update_result_;
  QWidget* p_eth_search_;
  QTableWidget* acg_list_devices_;
  QWidget* p_button_;
  QPushButton* btn_cancel_;
  QPushButton* btn_update_;
};

}  // namespace tessary
