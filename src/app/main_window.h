#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "app/main_window_logic.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QTimer;

namespace tessary {

struct AppState;
class Messages;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFReceiveNMEA2000;
class TFTransmitNMEA2000;
class TFDefine_TPDO;
class TFDefine_RPDO;
class TFDefine_Server_SDO_Read;
class TFDefine_Server_SDO_Write;
class TFDefine_Client_SDO;
class TFDefine_NodeGuard;
class TFBoot;
class TFMappingView;
class TFAbout;
class TFSoftOptions;
namespace options {
class QtHttpClient;
}

// The main window: product identity, the open configuration and the workflow
// as numbered steps. Every other window is a modal dialog opened from here.
class TFTessaryFirmWare : public QWidget {
  Q_OBJECT

 public:
  // Runs the start-up (folders, settings, language, last configuration) on state.
  TFTessaryFirmWare(AppState& state, Messages& messages, QWidget* parent = nullptr);
  ~TFTessaryFirmWare() override;

  void Set_Lang();
  // Re-labels every window after the text table was reloaded.
  void Change_Language();
  int Hardware_Type() const { return hardware_type_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Btn_Click(const QString& button);
  void Show_Hide_Button_Main_Form(int hard_type);
  void Refresh_Device_Type();
  void Show_Configuration_Names();
  void Create_New_Project();
  void Open_Project();
  void Update_Device();
  void Create_EDS();
  void L_NevlarClick();
  void Timer_UpdateTimer();

  QLabel* add_label(const char* name);
  QPushButton* add_button(const char* name);

  AppState& state_;
  Messages& messages_;
  int hardware_type_ = 0;
  std::map<std::string, QWidget*> controls_;  // by object name, for the layout
  QLabel* l_name_conf_;
  QLabel* l_name_conf_l2_;
  QTimer* timer_update_;
  QLabel* ll_update_;
  std::string update_site_;
  std::unique_ptr<options::QtHttpClient> http_;
  TFAbout* about_;
  TFSoftOptions* soft_options_;
  QFileDialog* save_eds_;
  TFNew_Project* new_project_;
  TFOpenConf* open_conf_;
  TFParGen* par_gen_;
  TFReceiveNMEA2000* receive_frames_;
  TFTransmitNMEA2000* transmit_frames_;
  TFDefine_TPDO* transmit_pdos_;
  TFDefine_RPDO* receive_pdos_;
  TFDefine_Server_SDO_Read* server_sdo_read_;
  TFDefine_Server_SDO_Write* server_sdo_write_;
  TFDefine_Client_SDO* sdo_client_;
  TFDefine_NodeGuard* node_guarding_;
  TFBoot* boot_;
  TFMappingView* mapping_view_;
};

}  // namespace tessary
