/*
 * Builds the dialog that starts a separate updater program for a device on a serial port or on the
 * network, and reports how that run went. Form_Type chooses between the two and has to be set
 * before the dialog is shown, because FormShow then fills in the texts, restores the stored
 * settings and stacks the matching panels. A click on the update button collects the input into an
 * UpdaterCall and checks that its arguments can be passed. A network device must also answer a
 * ping before Start_Program runs the call. The outcome goes to the result label through
 * Show_Result.
 */
#include "update/boot_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>

#include "editors/ipv4_edit.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/device_type.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "update/update_plan.h"
#include "workspace/settings.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {

constexpr int kWidth = 449;

// The position is only provisional: Lay_Out moves a panel to its place when it is used. The width
// is shared by all panels and by the dialog.
QWidget* add_panel(QWidget* parent, const char* name, int height) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setGeometry(0, 0, kWidth, height);
  return panel;
}

// Creates the label without text. Set_Lang supplies most captions through the object names, so a
// name changed here must be changed in its table as well.
QLabel* add_label(QWidget* parent, const char* name, int left, int top) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->move(left, top);
  return label;
}

}  // namespace

// The dialog works through the plain pointers echo_client_, process_runner_ and port_lister_,
// which start out at the objects it owns. Members are initialised in the order of their
// declaration, so the own_ members must be declared before these pointers. The clock is the steady
// one, so setting the system time doesn't disturb the wait for a ping.
TFBoot::TFBoot(const TextTable& texts, const Workspace& workspace, ProgramSettings& settings, Messages& messages,
               QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      workspace_(workspace),
      settings_(settings),
      messages_(messages),
      own_echo_(std::make_unique<update::IcmpEchoClient>()),
      own_runner_(std::make_unique<update::QtProcessRunner>(texts, this)),
      own_lister_(std::make_unique<update::QtSerialPortLister>()),
      echo_client_(own_echo_.get()),
      process_runner_(own_runner_.get()),
      port_lister_(own_lister_.get()),
      clock_([] { return std::chrono::steady_clock::now(); }) {
  setObjectName("FBoot");
  apply_window_style(this);

  l_sw_desc_ = add_title_panel(this, kWidth);
  // Lay_Out starts below this panel, so it has to be found before the first layout.
  p_title_ = findChild<QWidget*>(QStringLiteral("P_Title"));

  // Ethernet device: the four bytes of the address.
  p_ip_address_ = add_panel(this, "P_IP_Address", 76);
  add_label(p_ip_address_, "L_IP_Address", 16, 8);
  e_ip_ = new Ipv4Edit(QStringLiteral("E_IP"),
                       Ipv4EditLayout{.octet_width = 54, .octet_height = 24, .octet_step = 66, .dot_gap = 4},
                       p_ip_address_);
  e_ip_->move(16, 32);
  e_ip_->set_octets({"0", "0", "0", "0"});

  // Serial device: the COM port.
  p_serial_ = add_panel(this, "P_Serial", 76);
  add_label(p_serial_, "L_COM_Port", 16, 8);
  cb_com_port_ = new QComboBox(p_serial_);
  cb_com_port_->setObjectName("CB_COM_Port");
  cb_com_port_->setGeometry(16, 32, 200, 26);
  btn_com_list_ = new QPushButton(p_serial_);
  btn_com_list_->setObjectName("Btn_COM_List");
  btn_com_list_->setGeometry(224, 31, 28, 28);
  btn_com_list_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  // Qt makes push buttons in a dialog auto-default, which would let Enter trigger them.
  btn_com_list_->setAutoDefault(false);
  connect(btn_com_list_, &QPushButton::clicked, this, &TFBoot::update_ComPort);

  // Both: what to transfer, and how the last start of the updater went.
  p_options_ = add_panel(this, "P_Options", 116);
  add_label(p_options_, "L_Update_Option", 16, 8);
  cb_update_options_ = new QComboBox(p_options_);
  cb_update_options_->setObjectName("CB_Update_Options");
  cb_update_options_->setGeometry(16, 32, 260, 26);
  cb_update_option_read_back_ = new QCheckBox(p_options_);
  cb_update_option_read_back_->setObjectName("CB_Update_Option_Read_Back");
  cb_update_option_read_back_->setGeometry(16, 64, 260, 22);
  cb_update_option_read_back_->setChecked(true);
  l_update_result_ = add_label(p_options_, "L_Update_Result", 16, 92);
  // The label is created empty and gets texts of varying length later, so its width is set here to
  // leave a margin of 16 on both sides.
  l_update_result_->setFixedWidth(kWidth - 32);

  // Device search over the network: never shown.
  p_eth_search_ = add_panel(this, "P_Eth_Search", 180);
  add_label(p_eth_search_, "L_List_Device", 16, 8);
  auto* btn_search = new QPushButton(p_eth_search_);
  btn_search->setObjectName("Btn_Search");
  btn_search->setGeometry(323, 140, 110, 28);
  btn_search->setAutoDefault(false);
  acg_list_devices_ = new QTableWidget(0, 2, p_eth_search_);
  acg_list_devices_->setObjectName("ACG_List_Devices");
  acg_list_devices_->setGeometry(16, 32, 417, 100);
  auto* cb_find_all = new QCheckBox(p_eth_search_);
  cb_find_all->setObjectName("CB_Find_All_Nevlar");
  cb_find_all->setGeometry(16, 144, 280, 22);
  // Child widgets appear together with their dialog unless they were hidden explicitly.
  p_eth_search_->hide();

  p_button_ = add_panel(this, "P_Button", 48);
  btn_cancel_ = new QPushButton(p_button_);
  btn_cancel_->setObjectName("Btn_Cancel");
  btn_cancel_->setGeometry(135, 10, 120, 28);
  btn_update_ = new QPushButton(p_button_);
  btn_update_->setObjectName("Btn_Update");
  // Wide enough for "Execute Update Firmware" in the larger fonts of Linux desktops.
  btn_update_->setGeometry(263, 10, 170, 28);
  // Enter pressed in an input field must neither start an update nor close the dialog; both take a
  // deliberate click.
  for (QPushButton* button : {btn_cancel_, btn_update_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(btn_cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btn_update_, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

  // Gives the dialog a size before it is first shown. FormShow repeats the layout for the actual
  // Form_Type.
  Lay_Out({p_serial_, p_options_});
}

TFBoot::~TFBoot() = default;

// Puts all texts into the current language. It also refills the option list and so loses its
// selection, which is why FormShow calls it before restoring the stored option.
void TFBoot::Set_Lang() {
  const TextTable& texts = texts_;
  if (Form_Type == kSerialDevice) {
    setWindowTitle(qs(texts[kTextBootSerialCaption]));
    l_sw_desc_->setText(qs(texts[kTextBootSerialTitle]));
  } else if (Form_Type == kEthernetDevice) {
    setWindowTitle(qs(texts[kTextBootEthernetCaption]));
    l_sw_desc_->setText(qs(texts[kTextBootEthernetTitle]));
  }
  // The title has just changed, and a label doesn't resize itself when it is placed without a
  // layout.
  l_sw_desc_->adjustSize();
  apply_texts(this, texts,
              {{"L_IP_Address", TextBinding::Caption, kTextBootIpAddressLabel},
               {"L_COM_Port", TextBinding::Caption, kTextBootComPortLabel},
               {"L_List_Device", TextBinding::Caption, kTextBootDeviceListLabel},
               {"Btn_Search", TextBinding::Caption, kTextBootSearch},
               {"CB_Find_All_Nevlar", TextBinding::Caption, kTextBootFindAll},
               {"L_Update_Option", TextBinding::Caption, kTextBootUpdateOptionLabel},
               {"CB_Update_Option_Read_Back", TextBinding::Caption, kTextBootReadBack},
               {"Btn_Cancel", TextBinding::Caption, kTextBootCancel},
               {"Btn_Update", TextBinding::Caption, kTextBootUpdate},
               {"CB_COM_Port", TextBinding::Hint, kTextBootComPortHint},
               {"Btn_COM_List", TextBinding::Hint, kTextBootComListHint},
               {"Btn_Search", TextBinding::Hint, kTextBootSearchHint},
               {"ACG_List_Devices", TextBinding::Hint, kTextBootDeviceListHint},
               {"CB_Find_All_Nevlar", TextBinding::Hint, kTextBootFindAllHint},
               {"CB_Update_Options", TextBinding::Hint, kTextBootUpdateOptionsHint},
               {"CB_Update_Option_Read_Back", TextBinding::Hint, kTextBootReadBackHint},
               {"Btn_Cancel", TextBinding::Hint, kTextBootCancelHint},
               {"Btn_Update", TextBinding::Hint, kTextBootUpdateHint}});
  e_ip_->set_hints(texts, kTextBootFirstOctetHint);
  acg_list_devices_->setHorizontalHeaderLabels(
      {qs(texts[kTextBootIpAddressHeader]), qs(texts[kTextBootMacAddressHeader])});
  cb_update_options_->clear();
  // The order matters: the position in this list is what the settings store and what the updater
  // calls receive as entry. 0 is firmware and configuration, 1 firmware, 2 configuration.
  cb_update_options_->addItems(
      {qs(texts[kTextBootFirmwareAndConfiguration]), qs(texts[kTextBootFirmware]), qs(texts[kTextBootConfiguration])});
  cb_update_options_->setCurrentIndex(0);
}

void TFBoot::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Resetting the form then would discard what the user has entered.
  if (!event->spontaneous()) FormShow();
}

void TFBoot::FormShow() {
  Set_Lang();
  l_update_result_->clear();
  // Lay_Out only shows panels, so those left from an earlier showing with another Form_Type must
  // be hidden first.
  for (QWidget* panel : {p_ip_address_, p_serial_, p_options_, p_eth_search_}) panel->hide();

  // The stored option; a value outside the list leaves no entry selected.
  const int option = settings_.updateoption;
  cb_update_options_->setCurrentIndex(option >= 0 && option < cb_update_options_->count() ? option : -1);
  cb_update_option_read_back_->setChecked(settings_.readback);

  // Any type other than Ethernet gets the serial layout.
  if (Form_Type == kEthernetDevice) {
    Lay_Out({p_ip_address_, p_options_});
    e_ip_->set_text(settings_.ipaddress);
    e_ip_->octet(0)->setFocus();
  } else {
    Lay_Out({p_serial_, p_options_});
    update_ComPort();
    cb_com_port_->setFocus();
  }
}

// Stacks the panels below the title in the given order, puts the buttons under them and fixes the
// dialog to the resulting height. With a title of height h, the serial form has its options at h +
// 76, its buttons at h + 192 and a total height of h + 240.
void TFBoot::Lay_Out(const std::vector<QWidget*>& panels) {
  int top = p_title_->height();
  for (QWidget* panel : panels) {
    panel->move(0, top);
    panel->show();
    top += panel->height();
  }
  p_button_->move(0, top);
  setFixedSize(kWidth, top + p_button_->height());
}

// Reads the ports afresh, both on showing the serial form and on the reload button. Entry i of the
// box is ports_[i], which Btn_UpdateClick relies on to find the device behind a name. The first
// port is selected afterwards, whatever was chosen before.
void TFBoot::update_ComPort() {
  ports_ = port_lister_->ports();
  cb_com_port_->clear();
  for (const update::SerialPortEntry& port : ports_) cb_com_port_->addItem(qs(port.name));
  cb_com_port_->setCurrentIndex(ports_.empty() ? -1 : 0);
}

update::UpdateFolders TFBoot::folders() const {
  return {path_utf8(workspace_.program_dir()), path_utf8(workspace_.master_dir()), path_utf8(workspace_.conf_dir())};
}

// Returns true only when the device answered and the dialog was not closed during the wait. The
// details stay in last_ping_ and ping_res_ for the caller's messages.
bool TFBoot::Send_Ping(const std::string& host) {
  // Cleared on every attempt, otherwise one closing of the dialog would cancel all later pings.
  ping_cancelled_ = false;
  // The window keeps processing its messages while it waits for the answers.
  last_ping_ = update::Send_Ping(
      *echo_client_, host,
      [this] {
        // This can run reject() while the ping is still under way, so the flag is read only
        // afterwards.
        QApplication::processEvents();
        return !ping_cancelled_;
      },
      clock_);
  ping_res_ = last_ping_.ping_res;
  return last_ping_.reachable && !ping_cancelled_;
}

// Cancel, Escape and closing the window all come through here. The flag makes a ping that is still
// waiting give up.
void TFBoot::reject() {
  ping_cancelled_ = true;
  QDialog::reject();
}

// Runs the whole update for the current Form_Type. The serial branch stores its settings before
// any check, while the Ethernet branch stores them only after the device has answered, so an
// address that didn't work never replaces the stored one.
void TFBoot::Btn_UpdateClick() {
  const update::Platform platform = update::Platform::current();
  const int entry = cb_update_options_->currentIndex();
  const bool read_back = cb_update_option_read_back_->isChecked();
  if (Form_Type == kSerialDevice) {
    settings_.updateoption = entry;
    settings_.readback = read_back;
    const int index = cb_com_port_->currentIndex();
    const std::string name = utf8(cb_com_port_->currentText());
    // The device path comes from the port list only while the entry at that index still bears the
    // displayed name. Otherwise, as with an empty list, it is derived from the text.
    const std::string device = index >= 0 && static_cast<std::size_t>(index) < ports_.size() &&
                                       ports_[static_cast<std::size_t>(index)].name == name
                                   ? ports_[static_cast<std::size_t>(index)].device
                                   : update::port_device(name, platform);
    const update::UpdaterCall call = update::serial_update_call(device, entry, read_back, folders(), platform);
    if (Can_Pass(call)) Start_Program(call);
  } else if (Form_Type == kEthernetDevice) {
    l_update_result_->clear();  // what the last attempt came to no longer applies
    const std::string typed = e_ip_->text();
    const auto address = update::parse_ipv4(typed);
    if (!address) {
      ping_res_ = 0;
      messages_.error(texts_[kTextBootCheckAddress]);
      return;
    }
    // The updater gets the address that is pinged, in plain decimal: it might
    // read a typed "010" as octal.
    const std::string pinged = update::format_ipv4(*address);
    const update::UpdaterCall call = update::ethernet_update_call(pinged, entry, read_back, folders(), platform);
    // Checked before the ping, so the user doesn't wait for an answer only to learn that the call
    // can't be made.
    if (!Can_Pass(call)) return;

    btn_update_->setEnabled(false);  // no second start while the answers are awaited
    const bool reachable = Send_Ping(pinged);
    btn_update_->setEnabled(true);
    // Must come before the test of reachable, which is false after a cancelled ping too and would
    // bring up an error for a dialog already closed.
    if (ping_cancelled_) return;  // the dialog was closed meanwhile: nobody to tell
    if (!reachable) {
      // Tested first because here the echo request itself could not be made, which says nothing
      // about the address or the device.
      if (last_ping_.last_status == update::EchoResult::Status::Unsupported) {
        messages_.error(texts_[kTextBootPingNotAllowed] + "\n" + last_ping_.detail);
      } else if (ping_res_ == 2) {
        messages_.warning(texts_[kTextBootDeviceNotFound]);
      } else {
        messages_.error(texts_[kTextBootCheckAddress]);
      }
      return;
    }
    // Keeps the address as typed, not the normalised form that was pinged, so the field shows the
    // user's own spelling next time.
    settings_.ipaddress = typed;
    settings_.updateoption = entry;
    settings_.readback = read_back;
    Start_Program(call);
  }
  // Any other kind: nothing to do.
}

// On failure this has already set the result label and shown the message with the offending
// argument, so callers just stop.
bool TFBoot::Can_Pass(const update::UpdaterCall& call) {
  const std::optional<std::string> unpassable = update::unpassable_argument(call);
  if (!unpassable) return true;
  l_update_result_->setText(qs(texts_[kTextBootUpdaterNotStarted]));
  messages_.error(texts_[kTextBootUnpassablePath] + "\n" + *unpassable);
  return false;
}

void TFBoot::Start_Program(const update::UpdaterCall& call) {
  // Every missing file is gathered first, so that a single message names them all.
  const std::vector<std::string> missing = update::missing_files(call);
  if (!missing.empty()) {
    std::string text = texts_[kTextBootFilesNotFound];
    for (const std::string& file : missing) text += "\n" + file;
    l_update_result_->setText(qs(texts_[kTextBootUpdaterNotStarted]));
    messages_.error(text);
    return;
  }
  // Set before the run starts, since the results shown below replace it.
  l_update_result_->setText(qs(texts_[kTextBootUpdaterRunning]));
  // The callback may come after the dialog has been destroyed. QPointer then turns null, where a
  // captured this would dangle.
  QPointer<TFBoot> self(this);
  const update::UpdaterRun run = process_runner_->run(call, [self](const update::UpdaterRun& late) {
    if (self) self->Show_Result(late);
  });
  // Shows the state as run() returns it. If the updater is still running by then, the callback
  // above replaces the text once a later result arrives.
  Show_Result(run);
  // A failed start also gets a message box, because the label has no room for the program path and
  // the error text.
  if (run.state == update::UpdaterRun::State::NotStarted) {
    messages_.error(texts_[kTextBootUpdaterStartFailed] + "\n" + call.program + "\n" + run.error);
  }
}

// Serves both the immediate and the late result, and changes nothing but the label.
void TFBoot::Show_Result(const update::UpdaterRun& run) {
  using State = update::UpdaterRun::State;
  switch (run.state) {
    case State::NotStarted:
      l_update_result_->setText(qs(texts_[kTextBootUpdaterNotStarted]));
      break;
    case State::Finished:
      // The exit code is inserted into the text as it is; a non-zero code is not treated as a
      // failure of its own.
      l_update_result_->setText(qs(with_values(texts_[kTextBootUpdaterEnded], {std::to_string(run.exit_code)})));
      break;
    case State::Crashed:
      l_update_result_->setText(qs(texts_[kTextBootUpdaterCrashed]));
      break;
    case State::StillRunning:
      l_update_result_->setText(qs(texts_[kTextBootUpdaterStillRunning]));
      break;
  }
}

}  // namespace tessary
