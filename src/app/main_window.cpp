/*
 * Runs the program's main window, where the steps of a configuration each open an editor or
 * produce a file. The constructor builds the controls, lets start_up work on the shared state,
 * then creates the dialogs once and keeps them for later use. Buttons made by add_button all
 * report to Btn_Click, which turns the button's name into an action. A change of configuration, or
 * a visit to its communication settings, leads to Refresh_Device_Type, which reads the device type
 * again and arranges the controls for it. A timer looks for new program versions alongside.
 */
#include "app/main_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <cstdlib>

#include "app/startup.h"
#include "editors/communication_settings.h"
#include "editors/mapping_view_dialog.h"
#include "editors/node_guarding_dialog.h"
#include "editors/par_gen_dialog.h"
#include "editors/pdo_dialogs.h"
#include "editors/receive_frames_dialog.h"
#include "editors/sdo_client_dialog.h"
#include "editors/server_sdo_dialog.h"
#include "editors/transmit_frames_dialog.h"
#include "eds/eds_writer.h"
#include "i18n/qt_text.h"
#include "image/image_builder.h"
#include "model/messages.h"
#include "model/product.h"
#include "options/about_dialog.h"
#include "options/qt_http_client.h"
#include "options/software_options_dialog.h"
#include "options/version_check.h"
#include "update/boot_dialog.h"
#include "workspace/new_project_dialog.h"
#include "workspace/open_conf_dialog.h"

namespace tessary {

namespace {

// The first new-version check a minute after start, then every two hours.
constexpr int kFirstVersionCheck = 60 * 1000;
constexpr int kLaterVersionChecks = 2 * 60 * 60 * 1000;
// Milliseconds until the next try when the HTTP client is still busy.
constexpr int kRetryVersionCheck = 1000;

// Places of the lead texts in the text table; the reason for the failure follows on a line of its
// own.
constexpr int kTextEdsNotWritten = 1490;
constexpr int kTextImageNotWritten = 1491;

// The mapping view's icon: two frames of byte cells, coloured as the view
// colours the objects using them, one byte left unused.
QIcon mapping_icon() {
  constexpr int kSize = 24;
  constexpr int kCell = 6;
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // Each number is an index for mapping::object_colour, so cells with the same number share a
  // colour; -1 stands for a byte without an object and is filled light grey.
  const int objects[4][4] = {{0, 0, 1, 1}, {2, 2, 2, -1}, {3, 3, 4, 4}, {1, -1, 0, 0}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // One pixel less than the cell, because drawRect with a one pixel pen paints an outline one
      // pixel larger than the rectangle. The last column starts at 18, is 5 wide and is outlined
      // up to pixel 23, just inside the 24 pixel picture.
      const QRect cell(column * kCell, row * kCell, kCell - 1, kCell - 1);
      const int object = objects[row][column];
      painter.fillRect(
          cell, object < 0 ? QColor(0xEE, 0xEE, 0xEE)
                           : QColor(QString::fromLatin1(mapping::object_colour(static_cast<std::size_t>(object)))));
      painter.setPen(QColor(0x66, 0x66, 0x66));
      painter.drawRect(cell);
    }
  }
  return QIcon(picture);
}

// The order counts: Set_Lang takes each button's caption and hint from its position here. A new
// entry also needs its texts in both runs of the table and a longer loop there.
constexpr const char* kStepButtons[] = {
    "Btn_Prm_Gen",  "Btn_Receive_NMEA", "Btn_Rec_SDO",    "Btn_Rec_TPDO",  "Btn_Transmit_NMEA",
    "Btn_Tran_SDO", "Btn_Tran_RPDO",    "Btn_SDO_Client", "Btn_NodeGuard", "Btn_EDS_File",
};

}  // namespace

// The order of the stages matters. The controls come first, since the layout looks them up by
// name; start_up comes before the first messages, the timer and the captions, which read the
// state; the dialogs come last, since they are given folders and files of the workspace as they
// are created.
TFTessaryFirmWare::TFTessaryFirmWare(AppState& state, Messages& messages, QWidget* parent)
    : QWidget(parent), state_(state), messages_(messages) {
  setObjectName("FTessaryFirmWare");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  apply_window_style(this);

  auto* code = add_label("L_SW_Code");
  code->setText(product::kProductCode);
  style_product_code_label(code);
  auto* description = add_label("L_SW_Desc");
  description->setText(product::kDescription);
  style_description_label(description);
  auto* begin = add_label("L_Begin");
  QFont bold = begin->font();
  bold.setBold(true);
  begin->setFont(bold);

  auto* box = new QFrame(this);
  box->setObjectName("Shape2");
  box->setFrameShape(QFrame::Box);
  // add_label and add_button enter their controls in this map themselves; a frame has to be
  // entered by hand. Show_Configuration_Names looks this one up with at(), which throws for an
  // unknown name.
  controls_["Shape2"] = box;
  l_name_conf_ = add_label("L_Name_Conf");
  l_name_conf_l2_ = add_label("L_Name_Conf_L2");

  for (int step = 1; step <= 8; ++step) {
    const std::string name = "L_Step_" + std::to_string(step);
    add_label(name.c_str())->setFont(bold);
  }

  auto* nevlar = add_label("L_Nevlar");
  nevlar->setFont(bold);
  nevlar->setCursor(Qt::PointingHandCursor);
  nevlar->setTextFormat(Qt::RichText);
  // The word "home" is only the link's target inside the label. L_NevlarClick takes no argument
  // and opens the vendor's home page whatever the target says.
  nevlar->setText(link_markup("home", product::kVendorWebAddress));
  nevlar->adjustSize();
  connect(nevlar, &QLabel::linkActivated, this, &TFTessaryFirmWare::L_NevlarClick);

  // Placed by hand and left out of controls_, so the layouts never move or show it. It stays
  // hidden until Timer_UpdateTimer learns of a newer version.
  ll_update_ = add_link_label(this, "LL_Update");
  ll_update_->move(208, 19);
  ll_update_->hide();

  auto* info = add_button("Btn_Info");
  info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  auto* options = add_button("Btn_Opz");
  options->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  auto* close_button = add_button("Btn_Close");
  close_button->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (QPushButton* icon_button : {info, options, close_button}) icon_button->setIconSize(QSize(32, 32));
  auto* mapping_button = add_button("Btn_Mapping");
  mapping_button->setIcon(mapping_icon());
  mapping_button->setIconSize(QSize(24, 24));

  add_button("Btn_New");
  add_button("Btn_Open");
  for (const char* name : kStepButtons) add_button(name);
  add_button("Btn_CreateBin");

  auto* line = new QFrame(this);
  line->setObjectName("Shape1");
  line->setFrameShape(QFrame::HLine);
  controls_["Shape1"] = line;

  save_eds_ = new QFileDialog(this);
  save_eds_->setObjectName("SaveEDS");
  save_eds_->setAcceptMode(QFileDialog::AcceptSave);
  save_eds_->setNameFilter(QStringLiteral("Electronic Data Sheet (*.eds)"));
  save_eds_->setDefaultSuffix(QStringLiteral("eds"));
  save_eds_->setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every system, and in tests

  // Only prepared here. It is started further down, once start_up has run and the settings can
  // tell whether version checks are wanted.
  timer_update_ = new QTimer(this);
  timer_update_->setObjectName("Timer_Update");
  timer_update_->setInterval(kFirstVersionCheck);
  connect(timer_update_, &QTimer::timeout, this, &TFTessaryFirmWare::Timer_UpdateTimer);
  update_site_ = options::update_site(std::getenv("TESSARY_UPDATE_URL"));
  http_ = std::make_unique<options::QtHttpClient>();

  // The layout is first computed for the serial device; showing the window
  // lays it out for the open configuration.
  Show_Hide_Button_Main_Form(0);

  start_up(state_);
  if (state_.workspace_problem) messages_.error(workspace_problem_message(state_.texts, *state_.workspace_problem));
  if (state_.settings_problem) messages_.error(settings_problem_message(state_.texts, *state_.settings_problem));
  if (version_check_enabled(state_.settings)) {
    timer_update_->start();
  }
  setWindowTitle(
      QStringLiteral("%1 - Configurator %2 - NMEA 2000 / CANopen ").arg(product::kVendorLabel, product::kProductCode));
  Show_Configuration_Names();
  Set_Lang();

  // The window is the Qt parent of these dialogs and deletes them with itself. As each one is
  // shown again and again, anything that depends on the moment has to be set before exec(), as
  // Update_Device does with Form_Type.
  about_ = new TFAbout(state_.texts, state_.workspace.program_dir(), this);
  new_project_ = new TFNew_Project(state_.texts, state_.workspace, messages_, this);
  open_conf_ = new TFOpenConf(state_.texts, state_.workspace, this);
  // The callback runs Change_Language, which also calls dialogs created further down, so it must
  // not be called before this constructor is done. The HTTP client is the one whose busy() the
  // timer asks about.
  soft_options_ = new TFSoftOptions(
      state_.texts, state_.settings, state_.workspace.language_dir(), messages_, *http_, update_site_,
      [this] { Change_Language(); }, this);
  par_gen_ = new TFParGen(state_.texts, state_.workspace.files(), state_.file_system, messages_, this);
  const TableWindowContext table_window{state_.texts,         state_.workspace.files(), state_.settings.table_options,
                                        state_.row_clipboard, state_.file_system,       state_.pgn_database};
  receive_frames_ = new TFReceiveNMEA2000(table_window, messages_, this);
  transmit_frames_ = new TFTransmitNMEA2000(table_window, messages_, this);
  server_sdo_read_ = new TFDefine_Server_SDO_Read(state_.texts, state_.workspace.files(), state_.sdo_copy,
                                                  state_.file_system, state_.pgn_database, messages_, this);
  server_sdo_write_ = new TFDefine_Server_SDO_Write(state_.texts, state_.workspace.files(), state_.sdo_copy,
                                                    state_.file_system, state_.pgn_database, messages_, this);
  transmit_pdos_ = new TFDefine_TPDO(table_window, messages_, this);
  receive_pdos_ = new TFDefine_RPDO(table_window, messages_, this);
  sdo_client_ = new TFDefine_Client_SDO(state_.texts, state_.workspace.files(), state_.file_system, messages_, this);
  node_guarding_ = new TFDefine_NodeGuard(state_.texts, state_.workspace.files(), state_.settings.table_options,
                                          state_.file_system, messages_, this);
  boot_ = new TFBoot(state_.texts, state_.workspace, state_.settings, messages_, this);
  mapping_view_ = new TFMappingView(state_.texts, state_.workspace, state_.pgn_database, messages_, this);
}

TFTessaryFirmWare::~TFTessaryFirmWare() = default;

QLabel* TFTessaryFirmWare::add_label(const char* name) {
  auto* label = add_plain_label(this, name);
  controls_[name] = label;
  return label;
}

// Creates a button, enters it in controls_ and connects it to Btn_Click. The object name is what
// selects the action, so renaming a button here also means changing main_button_action, the
// layouts and the text bindings that use the name.
QPushButton* TFTessaryFirmWare::add_button(const char* name) {
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  controls_[name] = button;
  const QString object_name = QString::fromLatin1(name);
  connect(button, &QPushButton::clicked, this, [this, object_name] { Btn_Click(object_name); });
  return button;
}

void TFTessaryFirmWare::Set_Lang() {
  using B = TextBinding;
  apply_texts(this, state_.texts,
              {{"L_Begin", B::Caption, 0},
               {"L_Step_1", B::Caption, 1},
               {"L_Step_2", B::Caption, 2},
               {"L_Step_3", B::Caption, 3},
               {"L_Step_4", B::Caption, 4},
               {"L_Step_5", B::Caption, 5},
               {"L_Step_6", B::Caption, 6},
               {"L_Step_7", B::Caption, 7},
               {"L_Step_8", B::Caption, 8},
               {"Btn_Info", B::Hint, 12},
               {"Btn_Opz", B::Hint, 13},
               {"Btn_Close", B::Hint, 14},
               {"Btn_New", B::Caption, 15},
               {"Btn_Open", B::Caption, 16},
               {"Btn_CreateBin", B::Caption, 17},
               {"Btn_Mapping", B::Hint, kTextMappingButtonHint}});
  // The ten step buttons take consecutive captions from 20 and hints from 32.
  for (int i = 0; i < 10; ++i) {
    // For i = 3 this is Btn_Rec_TPDO with caption 23 and hint 35. The cast relies on the
    // constructor having made every name in kStepButtons with add_button.
    QWidget* button = controls_.at(kStepButtons[i]);
    static_cast<QPushButton*>(button)->setText(qs(state_.texts[20 + i]));
    button->setToolTip(plain_tool_tip(qs(state_.texts[32 + i])));
  }
  // These hints lie around the run 32 to 41 that the step buttons use.
  apply_texts(this, state_.texts,
              {{"Btn_New", B::Hint, 30}, {"Btn_Open", B::Hint, 31}, {"Btn_CreateBin", B::Hint, 42}});
}

// Expects the new texts to be in state_.texts already. The dialogs outlive a change of language,
// so a new dialog with a Set_Lang of its own needs a call here, or it keeps the old texts until
// the next start.
void TFTessaryFirmWare::Change_Language() {
  Set_Lang();
  boot_->Set_Lang();
  new_project_->Set_Lang();
  open_conf_->Set_Lang();
  soft_options_->Set_Lang();
  par_gen_->Set_Lang();
  receive_frames_->Set_Lang();
  transmit_frames_->Set_Lang();
  server_sdo_read_->Set_Lang();
  server_sdo_write_->Set_Lang();
  transmit_pdos_->Set_Lang();
  receive_pdos_->Set_Lang();
  sdo_client_->Set_Lang();
  node_guarding_->Set_Lang();
  mapping_view_->Set_Lang();
}

// Qt also sends this event when a minimised window is restored, so the device type is read again
// then, and a message about unreadable settings can appear again.
void TFTessaryFirmWare::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh_Device_Type();
}

void TFTessaryFirmWare::closeEvent(QCloseEvent* event) {
  // A settings file that cannot be written must not keep the program open.
  save_settings(state_);
  event->accept();
}

// Brings the steps in line with the settings file on disk. The layout is done before the message,
// so the window already fits the device type when the user reads about unreadable settings.
void TFTessaryFirmWare::Refresh_Device_Type() {
  hardware_type_ = read_type_hardware(state_.workspace);
  Show_Hide_Button_Main_Form(hardware_type_);
  // An empty text means there is nothing to report.
  if (const std::string unreadable = unreadable_settings_message(state_.texts, state_.workspace.files().par_gen);
      !unreadable.empty()) {
    messages_.error(unreadable);
  }
}

void TFTessaryFirmWare::Show_Hide_Button_Main_Form(int hard_type) {
  const MainWindowLayout layout = main_window_layout(hard_type);
  for (const Placement& placement : layout.controls) {
    // Throws when a layout names a control that was never entered in controls_, so a new name in a
    // layout needs its control created in the constructor, before the first layout.
    QWidget* control = controls_.at(placement.name);
    // A placement without a width gives only a position, and the control keeps the size it has.
    if (placement.width > 0) {
      control->setGeometry(placement.left, placement.top, placement.width, placement.height);
    } else {
      control->move(placement.left, placement.top);
    }
    control->setVisible(placement.visible);
  }
  // The two device layouts may differ in size, so the fixed size is set anew each time.
  setFixedSize(layout.client_width, layout.client_height);
}

void TFTessaryFirmWare::Show_Configuration_Names() {
  const auto [first, second] = configuration_box_lines(state_.texts, state_.workspace);
  // Both lines stay inside the frame: a long configuration name (or translation)
  // is shortened in the middle and shows whole as the hint.
  const QWidget* frame = controls_.at("Shape2");
  // The first label's distance from the frame's left edge is kept free on the right as well, for
  // both lines. In a frame 300 wide with the label 8 inside it, the room is 300 - 16 = 284 pixels.
  // The controls must have been placed by a layout before this is worked out.
  const int margin = l_name_conf_->x() - frame->x();
  const int room = frame->width() - 2 * margin;
  set_elided_label_text(l_name_conf_, qs(first), room);
  set_elided_label_text(l_name_conf_l2_, qs(second), room);
}

// Carries out the action that main_button_action picks from the button's name and from whether a
// configuration is open. The dialogs run modally inside exec(), which keeps handling events, so
// the version timer can fire while one is open.
void TFTessaryFirmWare::Btn_Click(const QString& button) {
  switch (main_button_action(utf8(button), state_.workspace.has_open_configuration())) {
    case MainAction::NewConfiguration:
      Create_New_Project();
      break;
    case MainAction::OpenConfiguration:
      Open_Project();
      break;
    case MainAction::Close:
      close();
      break;
    case MainAction::NoConfiguration:
      messages_.error(state_.texts[kTextProjectNotValid]);
      break;
    case MainAction::CommunicationSettings:
      par_gen_->exec();
      // The device type may have changed however the dialog was closed.
      Refresh_Device_Type();
      break;
    case MainAction::None:
      break;
    case MainAction::About:
      about_->exec();
      break;
    case MainAction::SoftwareOptions:
      if (soft_options_->exec() == QDialog::Accepted) {
        if (const WriteResult saved = save_settings(state_); !saved) {
          messages_.error(not_saved_message(state_.texts, kTextSettingsNotSaved, saved.error));
        }
        // After a check the timer's interval is two hours, because start() with a number also
        // stores it. Setting it back makes the next check come a minute after the options were
        // accepted; start() also begins a running wait afresh.
        timer_update_->setInterval(kFirstVersionCheck);
        if (version_check_enabled(state_.settings)) {
          timer_update_->start();
        } else {
          timer_update_->stop();
        }
      }
      break;
    case MainAction::ReceiveFrames:
      receive_frames_->exec();
      break;
    case MainAction::TransmitFrames:
      transmit_frames_->exec();
      break;
    case MainAction::ServerSdoRead:
      server_sdo_read_->exec();
      break;
    case MainAction::ServerSdoWrite:
      server_sdo_write_->exec();
      break;
    case MainAction::TransmitPdos:
      transmit_pdos_->exec();
      break;
    case MainAction::ReceivePdos:
      receive_pdos_->exec();
      break;
    case MainAction::SdoClient:
      sdo_client_->exec();
      break;
    case MainAction::NodeGuarding:
      node_guarding_->exec();
      break;
    case MainAction::EdsFile:
      Create_EDS();
      break;
    case MainAction::UpdateDevice:
      Update_Device();
      break;
    case MainAction::MappingView:
      mapping_view_->exec();
      break;
  }
}

void TFTessaryFirmWare::Create_New_Project() {
  if (new_project_->exec() != QDialog::Accepted) return;
  Show_Configuration_Names();
  // A new configuration has no settings yet: show the steps that fits.
  Refresh_Device_Type();
}

// The workspace has to be switched first, because both the names and the device type are read from
// it. Cancelling leaves the open configuration as it is.
void TFTessaryFirmWare::Open_Project() {
  if (open_conf_->exec() != QDialog::Accepted) return;
  state_.workspace.open_configuration(open_conf_->Name_Conf());
  Show_Configuration_Names();
  Refresh_Device_Type();
}

// Reads the configuration's files, builds the device image from them, writes it to the image
// folder and then opens the update dialog. Each failure ends the method with a message, so the
// dialog does not open after a failed write and offer what an earlier run left in the folder.
void TFTessaryFirmWare::Update_Device() {
  // The reasons quote files, rows and the system's words after a lead text.
  const LoadedConfiguration loaded = load_configuration_bytes(state_.workspace.conf_dir());
  if (!loaded.error.empty()) {
    messages_.error(state_.texts[kTextImageNotWritten] + "\n" + loaded.error);
    return;
  }
  // The build is not examined here; the result of write_image_files alone decides whether to go
  // on.
  const ImageBuild build = build_device_image(loaded.files);
  if (const WriteResult written = write_image_files(state_.workspace.image_dir(), build, *state_.file_system);
      !written) {
    messages_.error(state_.texts[kTextImageNotWritten] + "\n" + written.error);
    return;
  }
  // Set before every exec(), since the dialog is kept between uses and the device type may differ
  // from last time.
  boot_->Form_Type = read_type_hardware(state_.workspace);
  boot_->exec();
}

void TFTessaryFirmWare::Create_EDS() {
  // The file dialog is kept as well and would otherwise still point to the folder of its last use,
  // perhaps that of another configuration.
  save_eds_->setDirectory(qs(path_utf8(state_.workspace.conf_dir())));
  if (save_eds_->exec() != QDialog::Accepted || save_eds_->selectedFiles().isEmpty()) return;
  const std::filesystem::path file = utf8_path(utf8(save_eds_->selectedFiles().front()));
  // The writer follows the device type exactly as the steps do.
  if (const eds::EdsResult written =
          eds::write_eds(state_.workspace.conf_dir(), file, eds::local_date_time, *state_.file_system);
      !written) {
    // The refusal of objects defined twice is said whole in the user's language;
    // other failures quote a file or the system's reason after a lead text.
    messages_.error(written.clashes.empty() ? state_.texts[kTextEdsNotWritten] + "\n" + written.error
                                            : eds::describe_sdo_clashes(written.clashes, state_.texts));
  }
}

void TFTessaryFirmWare::Timer_UpdateTimer() {
  // A QTimer repeats by itself. Stopping it first lets each way out of this method start it again
  // with its own wait: one second when the client is busy, two hours after a check.
  timer_update_->stop();
  if (http_->busy()) {
    // The options dialog's check is running: ask again once it is done.
    timer_update_->start(kRetryVersionCheck);
    return;
  }
  // The check belongs to the options dialog, which need not be open for it. Any result but true
  // also takes away a link that an earlier check had shown.
  if (soft_options_->Check_Version()) {
    ll_update_->setText(link_markup(options::download_page_url(update_site_), state_.texts[kTextNewVersionLink]));
    // No layout sizes this label, so it has to grow to its new text here or the link would be cut
    // off.
    ll_update_->adjustSize();
    ll_update_->show();
  } else {
    ll_update_->hide();
  }
  timer_update_->start(kLaterVersionChecks);
}

void TFTessaryFirmWare::L_NevlarClick() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(product::kVendorHomePage)));
}

}  // namespace tessary
