/*
 * Builds the communication settings window in code and moves its values between the controls and
 * the parameter file. The constructor creates four collapsible groups, and each show reads the
 * file, fills the controls and places the groups for the stored device kind. Choosing another
 * device or folding a group runs the same placement step, which also resizes the window. OK
 * collects the controls, checks them and writes the file, closing after a successful write; Cancel
 * and Esc go through the discard check first. A flag held while the controls are filled keeps that
 * filling from counting as a change.
 */
#include "editors/par_gen_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/communication_settings.h"
#include "editors/ipv4_edit.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/device_type.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {

// A group ends at 8 + 296 = 304, which leaves 8 pixels on the right of the 312 wide title panel,
// the same as on the left.
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 296;
constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 28;

}  // namespace

// Creates every control once, including those that apply to one device kind; Move_GroupBoxs later
// decides which are visible. The object names matter, because Set_Lang assigns texts by them. The
// stored values are not read here but at each show.
TFParGen::TFParGen(const TextTable& texts, const ConfigurationFiles& files, const FileSystem* const& file_system,
                   Messages& messages, QWidget* parent)
    : QDialog(parent), texts_(texts), files_(files), file_system_(file_system), messages_(messages) {
  setObjectName("FParGen");
  apply_window_style(this);
  add_title_panel(this, 312);

  Group& select =
      add_group(kGroupSelectDevice, "GB_Select_Device", "Btn_Select_Device_Collapse", "Btn_Select_Device_Expande");
  cb_select_device_ = add_list(select.box, "CB_Select_Device", 16, 21, 260);
  // The first row holds what Set_Group_Expanded must hide by itself when the group is folded.
  // Controls further down are not hidden one by one; they are clipped by the box, whose height
  // communication_layout returns.
  select.first_row = {cb_select_device_};

  Group& nmea = add_group(kGroupNmea2000, "GB_NMEA2000", "Btn_NMEA2000_Collapse", "Btn_NMEA2000_Expande");
  QLabel* l_baud = add_label(nmea.box, "L_NMEA2000_Baud", 16, 24);
  cb_nmea2000_baud_ = add_list(nmea.box, "CB_NMEA2000_Baud", 84, 21, 192);
  l_nmea2000_to_ = add_label(nmea.box, "L_NMEA2000_TO", 16, 58);
  e_nmea2000_to_ = add_edit(nmea.box, "E_NMEA2000_TO", 148, 55, 128);
  // This check box and the device ID label below both start at top 92. They do not collide,
  // because Move_GroupBoxs lifts the check box to 58 whenever the device ID is visible.
  cb_nmea2000_en_peer_ = add_check(nmea.box, "CB_NMEA2000_En_Peer", 16, 92);
  l_nmea2000_devid_ = add_label(nmea.box, "L_NMEA2000_DevID", 16, 92);
  e_nmea2000_devid_ = add_edit(nmea.box, "E_NMEA2000_DevID", 148, 89, 128);
  nmea.first_row = {l_baud, cb_nmea2000_baud_};

  Group& canopen = add_group(kGroupCanopen, "GB_CANopen", "Btn_CANopen_Collapse", "Btn_CANopen_Expande");
  QLabel* l_id = add_label(canopen.box, "L_ID_CANopen", 16, 24);
  e_id_canopen_ = add_edit(canopen.box, "E_ID_CANopen", 84, 21, 192);
  add_label(canopen.box, "L_Baud_CANopen", 16, 58);
  cb_baud_canopen_ = add_list(canopen.box, "CB_Baud_CANopen", 84, 55, 192);
  cb_set_ope_canopen_ = add_check(canopen.box, "CB_Set_Ope_CANopen", 16, 92);
  // Narrower than the default 260 to leave room for the delay edit on the same row: the check box
  // ends at 16 + 220 = 236 and the edit starts at 240.
  cb_net_ope_canopen_ = add_check(canopen.box, "CB_Net_Ope_CANopen", 16, 126, 220);
  e_no_delay_canopen_ = add_edit(canopen.box, "E_NO_Delay_CANopen", 240, 124, 36);
  cb_en_sdo_client_canopen_ = add_check(canopen.box, "CB_En_SDO_Client_CANopen", 16, 160);
  l_sdo_client_to_canopen_ = add_label(canopen.box, "L_SDO_Client_TO_CANopen", 32, 194);
  e_sdo_client_to_canopen_ = add_edit(canopen.box, "E_SDO_Client_TO_CANopen", 197, 188, 79);
  cb_en_nodeguard_canopen_ = add_check(canopen.box, "CB_En_NodeGuard_CANopen", 16, 228);
  cb_ng_sendframe_canopen_ = add_check(canopen.box, "CB_NG_SendFrame_CANopen", 32, 262, 256);
  l_ng_sf_time_canopen_ = add_label(canopen.box, "L_NG_SF_Time_CANopen", 32, 296);
  e_ng_sf_time_canopen_ = add_edit(canopen.box, "E_NG_SF_Time_CANopen", 197, 293, 79);
  // The TPDO rows reuse tops 160 and 194 of the SDO client rows above. The two sets overlap by
  // design, so Move_GroupBoxs must show one set and hide the other.
  l_tpdo_canopen_ = add_label(canopen.box, "L_TPDO_CANopen", 16, 160);
  cb_tpdo_canopen_ = add_list(canopen.box, "CB_TPDO_CANopen", 84, 157, 192);
  l_time_tpdo_canopen_ = add_label(canopen.box, "L_Time_TPDO_CANopen", 16, 194);
  e_time_tpdo_canopen_ = add_edit(canopen.box, "E_Time_TPDO_CANopen", 197, 191, 79);
  canopen.first_row = {l_id, e_id_canopen_};

  Group& ethernet = add_group(kGroupEthernet, "GB_Ethernet", "Btn_Ethernet_Collapse", "Btn_Ethernet_Expande");
  QLabel* l_ip = add_label(ethernet.box, "L_Eth_IP", 16, 24);
  add_label(ethernet.box, "L_Eth_SM", 16, 79);
  cb_eth_en_gat_ = add_check(ethernet.box, "CB_ETH_EN_GAT", 16, 134);
  // Octets 60 wide at lefts 16, 82, 148, 214; "." moves on through all twelve.
  const char* rows[3] = {"E_ETH_IP", "E_ETH_SM", "E_ETH_GAT"};
  const int row_tops[3] = {43, 98, 154};
  const Ipv4EditLayout octets{.octet_width = 60, .octet_height = kEditHeight, .octet_step = 66, .dot_gap = 2};
  // The row order is a contract: show_values and typed_values use index 0 for the IP address, 1
  // for the subnet mask and 2 for the gateway. Each new row is linked from the one before it, so
  // the previous entry must be stored before the next pass; row 0 has no predecessor.
  for (std::size_t row = 0; row < address_edits_.size(); ++row) {
    auto* address = new Ipv4Edit(QString::fromLatin1(rows[row]), octets, ethernet.box);
    address->move(16, row_tops[row]);
    connect(address, &Ipv4Edit::edited, this, &TFParGen::On_Change);
    if (row > 0) address_edits_[row - 1]->set_next(address);
    address_edits_[row] = address;
  }
  ethernet.first_row = {l_ip};

  // Both lists get the same items in the same order. The parameters hold the selected index rather
  // than the text, so reordering kBaudRates would change what an already stored number selects.
  for (const char* item : kBaudRates) {
    cb_nmea2000_baud_->addItem(QString::fromLatin1(item));
    cb_baud_canopen_->addItem(QString::fromLatin1(item));
  }

  btn_ok_ = new QPushButton(this);
  btn_ok_->setObjectName("Btn_OK");
  btn_cancel_ = new QPushButton(this);
  btn_cancel_->setObjectName("Btn_Cancel");
  // Push buttons in a QDialog are auto-default unless told otherwise, and then Enter in an edit
  // would click one. Turning this off means Enter does not save or cancel by accident.
  for (QPushButton* button : {btn_ok_, btn_cancel_}) button->setAutoDefault(false);
  connect(btn_ok_, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
  connect(btn_cancel_, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
  // Runs for a choice by the user and also when show_values selects a different entry. In the
  // second case On_Change ignores the call, but the layout still follows the new device.
  connect(cb_select_device_, &QComboBox::currentIndexChanged, this, [this] {
    On_Change();
    Move_GroupBoxs();
  });

  // The device list is still empty at this point, so device_type() gives -1 and the controls are
  // arranged as for a device without Ethernet. Set_Lang fills the list, and FormShow repeats the
  // placement with the stored device.
  Move_GroupBoxs();
  Set_Lang();
}

// Fills one slot of groups_ and returns a reference to it, so the caller can add controls to the
// box and set the first row. The index must be one of the kGroup values, since the layout results
// are matched by the same index. The top of 70 and height of 26 are provisional; Move_GroupBoxs
// replaces them.
TFParGen::Group& TFParGen::add_group(int index, const char* name, const char* collapse, const char* expand) {
  Group& group = groups_[static_cast<std::size_t>(index)];
  group.box = new QGroupBox(this);
  group.box->setObjectName(name);
  group.box->setGeometry(kGroupLeft, 70, kGroupWidth, 26);
  group.collapse = new QPushButton(QStringLiteral("-"), group.box);
  group.collapse->setObjectName(collapse);
  group.expand = new QPushButton(QStringLiteral("+"), group.box);
  group.expand->setObjectName(expand);
  // Both buttons occupy the same spot in the box's right corner, 280 + 11 = 291 of 296 pixels, so
  // one of them has to be hidden. NoFocus keeps them out of the Tab order.
  for (QPushButton* button : {group.collapse, group.expand}) {
    button->setGeometry(280, 10, 11, 11);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
  }
  // Matches the initial expanded = true of Group.
  group.expand->hide();
  // The handlers keep a reference to the group. That holds because groups_ is a fixed-size array
  // inside the dialog, whose elements do not move; a growing container would leave the references
  // dangling.
  connect(group.collapse, &QPushButton::clicked, this, [this, &group] { Set_Group_Expanded(group, false); });
  connect(group.expand, &QPushButton::clicked, this, [this, &group] { Set_Group_Expanded(group, true); });
  return group;
}

QLabel* TFParGen::add_label(QWidget* parent, const char* name, int left, int top) {
  auto* label = add_plain_label(parent, name);
  label->move(left, top);
  return label;
}

QLineEdit* TFParGen::add_edit(QWidget* parent, const char* name, int left, int top, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(left, top, width, kEditHeight);
  return edit;
}

// With the default width of 260 and a left of 16, a check box ends at 276, the same right edge as
// the edits and lists.
QCheckBox* TFParGen::add_check(QWidget* parent, const char* name, int left, int top, int width) {
  auto* check = new QCheckBox(parent);
  check->setObjectName(name);
  check->setGeometry(left, top, width, kCheckBoxHeight);
  return check;
}

QComboBox* TFParGen::add_list(QWidget* parent, const char* name, int left, int top, int width) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setGeometry(left, top, width, kEditHeight);
  return list;
}

// Can run again after a language change: texts are replaced and the two lists with translated
// items are rebuilt. The baud lists hold untranslated items and are left alone. Every name in the
// tables must match an object name, so renaming a control means changing it here too.
void TFParGen::Set_Lang() {
  const TextTable& t = texts_;
  using B = TextBinding;
  apply_texts(this, t,
              {{"", B::Caption, kTextParGenCaption},
               {"L_SW_Desc", B::Caption, kTextParGenTitle},
               {"Btn_OK", B::Caption, kTextParGenOk},
               {"Btn_Cancel", B::Caption, kTextParGenCancel},
               {"GB_Select_Device", B::Caption, kTextParGenSelectDeviceGroup}});
  {
    // Rebuilding the list selects its first item; the stored choice comes back
    // at the next show.
    const QSignalBlocker quiet(cb_select_device_);
    // Without the blocker, clear() and addItems() would emit currentIndexChanged, and the handler
    // would record a change nobody made. The braces end the blocking right after the rebuild.
    cb_select_device_->clear();
    cb_select_device_->addItems({qs(t[kTextParGenSerialDevice]), qs(t[kTextParGenEthernetDevice])});
    cb_select_device_->setCurrentIndex(0);
  }
  apply_texts(this, t,
              {{"CB_Select_Device", B::Hint, kTextParGenSelectDeviceHint},
               {"GB_NMEA2000", B::Caption, kTextParGenNmea2000Group},
               {"L_NMEA2000_Baud", B::Caption, kTextParGenNmea2000BaudLabel},
               {"L_NMEA2000_TO", B::Caption, kTextParGenNmea2000TimeOutLabel},
               {"CB_NMEA2000_En_Peer", B::Caption, kTextParGenPeerToPeer},
               {"L_NMEA2000_DevID", B::Caption, kTextParGenNmea2000DeviceIdLabel},
               {"CB_NMEA2000_Baud", B::Hint, kTextParGenNmea2000BaudHint},
               {"E_NMEA2000_TO", B::Hint, kTextParGenNmea2000TimeOutHint},
               {"CB_NMEA2000_En_Peer", B::Hint, kTextParGenPeerToPeerHint},
               {"E_NMEA2000_DevID", B::Hint, kTextParGenNmea2000DeviceIdHint},
               {"GB_CANopen", B::Caption, kTextParGenCanopenGroup},
               {"L_ID_CANopen", B::Caption, kTextParGenCanopenIdLabel},
               {"L_Baud_CANopen", B::Caption, kTextParGenCanopenBaudLabel},
               {"CB_Set_Ope_CANopen", B::Caption, kTextParGenSetOperational},
               {"CB_En_SDO_Client_CANopen", B::Caption, kTextParGenSdoClient},
               {"L_SDO_Client_TO_CANopen", B::Caption, kTextParGenSdoClientTimeOutLabel},
               {"CB_En_NodeGuard_CANopen", B::Caption, kTextParGenNodeGuarding},
               {"L_NG_SF_Time_CANopen", B::Caption, kTextParGenSendNodeStatesTimeLabel},
               {"L_TPDO_CANopen", B::Caption, kTextParGenTpdoLabel}});
  cb_tpdo_canopen_->clear();
  cb_tpdo_canopen_->addItems({qs(t[kTextParGenTpdoOnTimer]), qs(t[kTextParGenTpdoOnChange])});
  cb_tpdo_canopen_->setCurrentIndex(0);
  apply_texts(this, t,
              {{"L_Time_TPDO_CANopen", B::Caption, kTextParGenTpdoTimeLabel},
               {"E_ID_CANopen", B::Hint, kTextParGenCanopenIdHint},
               {"CB_Baud_CANopen", B::Hint, kTextParGenCanopenBaudHint},
               {"CB_Set_Ope_CANopen", B::Hint, kTextParGenSetOperationalHint},
               {"E_NO_Delay_CANopen", B::Hint, kTextParGenNetworkStartDelayHint},
               {"CB_En_SDO_Client_CANopen", B::Hint, kTextParGenSdoClientHint},
               {"E_SDO_Client_TO_CANopen", B::Hint, kTextParGenSdoClientTimeOutHint},
               {"CB_En_NodeGuard_CANopen", B::Hint, kTextParGenNodeGuardingHint},
               {"E_NG_SF_Time_CANopen", B::Hint, kTextParGenSendNodeStatesTimeHint},
               {"CB_TPDO_CANopen", B::Hint, kTextParGenTpdoHint},
               {"E_Time_TPDO_CANopen", B::Hint, kTextParGenTpdoTimeHint}});
  // The fold buttons have different names in each group but share two hints, so they are reached
  // through groups_ instead of by name.
  for (Group& group : groups_) {
    group.collapse->setToolTip(plain_tool_tip(qs(t[kTextParGenCollapseHint])));
    group.expand->setToolTip(plain_tool_tip(qs(t[kTextParGenExpandHint])));
  }
  apply_texts(this, t,
              {{"Btn_OK", B::Hint, kTextParGenOkHint},
               {"Btn_Cancel", B::Hint, kTextParGenCancelHint},
               {"GB_Ethernet", B::Caption, kTextParGenEthernetGroup},
               {"L_Eth_IP", B::Caption, kTextParGenIpAddressLabel},
               {"L_Eth_SM", B::Caption, kTextParGenSubnetMaskLabel},
               {"CB_ETH_EN_GAT", B::Caption, kTextParGenGateway}});
  // Each row takes four consecutive hints: the IP address starts at 451, the subnet mask at 451 +
  // 4 = 455 and the gateway at 459.
  for (std::size_t row = 0; row < address_edits_.size(); ++row) {
    address_edits_[row]->set_hints(t, kTextParGenFirstOctetHint + 4 * static_cast<int>(row));
  }
  apply_texts(this, t, {{"CB_ETH_EN_GAT", B::Hint, kTextParGenGatewayHint}});
  // The two longest captions of the window may not fit its 312 pixels.
  set_check_box_texts(cb_net_ope_canopen_, qs(t[kTextParGenNetworkStart]), qs(t[kTextParGenNetworkStartHint]));
  set_check_box_texts(cb_ng_sendframe_canopen_, qs(t[kTextParGenSendNodeStates]), qs(t[kTextParGenSendNodeStatesHint]));
}

// Loading here rather than in the constructor makes a dialog object that is shown again start from
// the file, not from what was typed last time.
void TFParGen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
  if (y() < 0) move(x(), 0);  // keep the title bar reachable
}

void TFParGen::FormShow() {
  show_values(parameters_for_editing(read_par_gen(files_.par_gen)));
  // Needed even though the device list has its own handler: selecting the index that is already
  // current emits no signal, so show_values alone may leave the old layout.
  Move_GroupBoxs();
  // Clears what an earlier showing left behind; a discarded edit, for example, leaves the flag
  // set.
  is_change_ = false;
  groups_[kGroupSelectDevice].box->setFocus();
  // Say so before OK can replace the file with the defaults shown.
  if (const std::string unreadable = unreadable_settings_message(texts_, files_.par_gen); !unreadable.empty()) {
    messages_.error(unreadable);
  }
}

// The list position is the device code, so the item order in Set_Lang must agree with
// kEthernetDevice and with the stored device_type. It is -1 while the list is empty.
int TFParGen::device_type() const { return cb_select_device_->currentIndex(); }

// Brings visibility, positions and window size in line with the device and the folded groups. It
// may be called repeatedly, as it derives everything from the current state. It must not touch a
// control listed in a first_row, or that control would reappear in a folded group.
void TFParGen::Move_GroupBoxs() {
  const int type = device_type();
  const bool ethernet = type == kEthernetDevice;

  l_nmea2000_to_->setVisible(!ethernet);
  e_nmea2000_to_->setVisible(!ethernet);
  // For Ethernet the time-out row at 58 is hidden, so the check box moves up into it and frees 92
  // for the device ID. Otherwise the time-out keeps 58 and the check box returns to 92.
  cb_nmea2000_en_peer_->move(16, ethernet ? 58 : 92);
  l_nmea2000_devid_->setVisible(ethernet);
  e_nmea2000_devid_->setVisible(ethernet);

  for (QWidget* control : std::initializer_list<QWidget*>{
           cb_en_sdo_client_canopen_, l_sdo_client_to_canopen_, e_sdo_client_to_canopen_, cb_en_nodeguard_canopen_,
           cb_ng_sendframe_canopen_, l_ng_sf_time_canopen_, e_ng_sf_time_canopen_}) {
    control->setVisible(ethernet);
  }
  for (QWidget* control :
       std::initializer_list<QWidget*>{l_tpdo_canopen_, cb_tpdo_canopen_, l_time_tpdo_canopen_, e_time_tpdo_canopen_}) {
    control->setVisible(!ethernet);
  }

  // The layout function takes plain flags, in the order of groups_, and returns its placements in
  // that same order.
  std::array<bool, 4> expanded{};
  for (std::size_t i = 0; i < groups_.size(); ++i) expanded[i] = groups_[i].expanded;
  const CommunicationLayout layout = communication_layout(type, expanded);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const GroupPlacement& placement = layout.groups[i];
    groups_[i].box->setGeometry(kGroupLeft, placement.top, kGroupWidth, placement.height);
    groups_[i].box->setVisible(placement.visible);
  }
  // OK ends at 71 + 112 = 183, and Cancel ends at 192 + 112 = 304, flush with the right edge of
  // the groups.
  btn_ok_->setGeometry(71, layout.buttons_top, kButtonWidth, kButtonHeight);
  btn_cancel_->setGeometry(192, layout.buttons_top, kButtonWidth, kButtonHeight);
  // A fixed size stops the user from resizing the window, yet each call can set a new one as
  // groups fold or the device changes.
  setFixedSize(layout.client_width, layout.client_height);
}

// The expanded flag has to be stored before Move_GroupBoxs runs, because the new heights are
// computed from it. Folding does not count as a change to the settings.
void TFParGen::Set_Group_Expanded(Group& group, bool expanded) {
  for (QWidget* control : group.first_row) control->setVisible(expanded);
  group.collapse->setVisible(expanded);
  group.expand->setVisible(!expanded);
  group.expanded = expanded;
  Move_GroupBoxs();
}

void TFParGen::On_Change() {
  if (!showing_values_) is_change_ = true;
}

// QDialog itself answers Esc with reject(), which would close the window without the discard
// check. The key is therefore caught before the base class sees it.
void TFParGen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Btn_CancelClick();  // Esc acts as the Cancel button
    return;
  }
  QDialog::keyPressEvent(event);
}

// The setters emit their signals before they return, so the flag must stay raised until the last
// control is filled.
void TFParGen::show_values(const GeneralParameters& p) {
  showing_values_ = true;
  cb_select_device_->setCurrentIndex(p.device_type);
  cb_nmea2000_baud_->setCurrentIndex(p.baud_rate_can);
  e_nmea2000_to_->setText(qs(p.time_out_data));
  cb_nmea2000_en_peer_->setChecked(p.peer_to_peer);
  e_nmea2000_devid_->setText(qs(p.nmea2000_device_id));
  e_id_canopen_->setText(qs(p.id_dev_canopen));
  cb_baud_canopen_->setCurrentIndex(p.baud_canopen);
  cb_set_ope_canopen_->setChecked(p.set_ope_canopen);
  cb_net_ope_canopen_->setChecked(p.net_start_canopen);
  e_no_delay_canopen_->setText(qs(p.delay_canopen));
  cb_en_sdo_client_canopen_->setChecked(p.sdo_client_enable);
  e_sdo_client_to_canopen_->setText(qs(p.sdo_client_to));
  cb_tpdo_canopen_->setCurrentIndex(p.sent_tpdo);
  e_time_tpdo_canopen_->setText(qs(p.sent_tpdo_time));
  cb_en_nodeguard_canopen_->setChecked(p.en_node_guard);
  cb_ng_sendframe_canopen_->setChecked(p.en_ng_send_state);
  e_ng_sf_time_canopen_->setText(qs(p.en_ng_send_state_time));
  address_edits_[0]->set_octets(p.eth_ip);
  address_edits_[1]->set_octets(p.eth_sm);
  address_edits_[2]->set_octets(p.eth_gat);
  cb_eth_en_gat_->setChecked(p.eth_enable_gat);
  showing_values_ = false;
}

// Reads hidden controls as well, so the values of the other device kind survive a save. Edit texts
// are passed on as typed, without conversion; judging them is left to
// check_communication_settings.
GeneralParameters TFParGen::typed_values() const {
  GeneralParameters p;
  p.device_type = cb_select_device_->currentIndex();
  p.baud_rate_can = cb_nmea2000_baud_->currentIndex();
  p.time_out_data = utf8(e_nmea2000_to_->text());
  p.peer_to_peer = cb_nmea2000_en_peer_->isChecked();
  p.nmea2000_device_id = utf8(e_nmea2000_devid_->text());
  p.id_dev_canopen = utf8(e_id_canopen_->text());
  p.baud_canopen = cb_baud_canopen_->currentIndex();
  p.set_ope_canopen = cb_set_ope_canopen_->isChecked();
  p.net_start_canopen = cb_net_ope_canopen_->isChecked();
  p.delay_canopen = utf8(e_no_delay_canopen_->text());
  p.sdo_client_enable = cb_en_sdo_client_canopen_->isChecked();
  p.sdo_client_to = utf8(e_sdo_client_to_canopen_->text());
  p.sent_tpdo = cb_tpdo_canopen_->currentIndex();
  p.sent_tpdo_time = utf8(e_time_tpdo_canopen_->text());
  p.en_node_guard = cb_en_nodeguard_canopen_->isChecked();
  p.en_ng_send_state = cb_ng_sendframe_canopen_->isChecked();
  p.en_ng_send_state_time = utf8(e_ng_sf_time_canopen_->text());
  p.eth_ip = address_edits_[0]->octets();
  p.eth_sm = address_edits_[1]->octets();
  p.eth_gat = address_edits_[2]->octets();
  p.eth_enable_gat = cb_eth_en_gat_->isChecked();
  return p;
}

// Checks first and writes second, so rejected input does not reach the file. Either failure shows
// a message and returns with the window open and the typed values intact.
void TFParGen::Btn_OKClick() {
  const GeneralParameters parameters = typed_values();
  // The result doubles as a text number: 0 means no objection, and anything else is the message to
  // show.
  if (const int broken = check_communication_settings(parameters); broken != 0) {
    messages_.error(texts_[broken]);
    return;
  }
  if (const WriteResult written = write_par_gen(files_.par_gen, parameters, *file_system_); !written) {
    messages_.error(not_saved_message(texts_, kTextChangesNotSaved, written.error));
    return;
  }
  // Reached after a successful write, so closing needs no discard check.
  accept();
}

// When may_discard_changes returns false, the window stays open with its contents unchanged.
void TFParGen::Btn_CancelClick() {
  if (!may_discard_changes(is_change_, texts_, messages_)) return;
  reject();
}

}  // namespace tessary
