/*
 * Builds a fixed-size dialog for server SDO objects and keeps its controls in step with a
 * ServerSdoEditor, which holds the frames, the objects, the selections and the edit group. User
 * actions go one way into the editor, and the Aggiorna methods then copy the editor's state back
 * into the controls, so a control's content is not the source of truth. The constructor only lays
 * out and connects the controls; showing the window loads the files, and OK saves the objects and
 * closes. Two flags steer the flow: filling_ mutes the list handlers during a refill, and
 * hints_ready_ holds back the PGN line until the opening notices have been shown.
 */
#include "editors/server_sdo_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include "editors/communication_settings.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "model/pgn_database.h"
#include "workspace/workspace.h"

namespace tessary {

// Draws a list line's tab-separated columns at fixed tab stops, given in dialog
// units (a quarter of the average character width).
class TabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The delegate does not ask for a repaint, so FormShow sets the stops before it refills the
  // frame list.
  void set_tab_stops(int dialog_units) { dialog_units_ = dialog_units; }

  // Lets the style draw the line without its text, so background and selection look native, then
  // draws each column itself. Without a widget there is no style to ask: no background is drawn
  // and the whole item rectangle serves as the text area.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStringList columns = item.text.split(QLatin1Char('\t'));
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : nullptr;
    if (style != nullptr) style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // With 40 dialog units and an average character width of 6 pixels a stop is 40 * 6 / 4 = 60
    // pixels. The lower bound of 1 keeps the division by stop below from dividing by zero.
    const int stop = std::max(1, dialog_units_ * QFontMetrics(item.font).averageCharWidth() / 4);
    const QRect text_rect =
        style != nullptr ? style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget) : option.rect;
    // The view paints its other lines with the same painter, so font and pen must be put back
    // afterwards.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        QPalette::Normal, (item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text));
    int left = text_rect.left();
    for (const QString& column : columns) {
      // A column gets all the room up to the right edge, not just up to its stop, so long text
      // pushes the next column on instead of being cut. Columns that would start at or beyond the
      // edge have no width and are skipped.
      const QRect cell(left, text_rect.top(), text_rect.right() - left, text_rect.height());
      if (cell.width() > 0) painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, column);
      // The next column starts at the first stop behind this one's text.
      const int end = left + QFontMetrics(item.font).horizontalAdvance(column) - text_rect.left();
      // With stops every 60 pixels, text ending at 45 puts the next column at 60 and text ending
      // at 130 puts it at 180. Text ending exactly on 60 moves on to 120, so two columns never
      // touch, and an empty column still takes up one stop.
      left = text_rect.left() + (end / stop + 1) * stop;
    }
    painter->restore();
  }

 private:
  int dialog_units_ = 40;
};

namespace {

// The five object buttons depend on these sizes: they stand 135 apart (127 plus a gap of 8), so
// the last one runs from 548 to 675 and leaves a margin of 8 in the 683 wide window.
constexpr int kWidth = 683;
constexpr int kHeight = 572;
constexpr int kFieldWidth = 160;
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 127;
constexpr int kButtonHeight = 28;
constexpr int kTextFramesUnreadable = 1474;

const QColor kGreen(0xC0, 0xDC, 0xC0);
const QColor kLightCyan(0xE0, 0xFF, 0xFF);

// Sets both roles because edit fields and list boxes fill their background with Base, while many
// styles draw a combo box that cannot be edited with Button.
void paint_base(QWidget* control, const QColor& color) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, color);
  palette.setColor(QPalette::Button, color);
  control->setPalette(palette);
}

// The labels of the window in the order of their texts.
constexpr const char* kLabels[] = {"L_SDO_List_Desc1",  "L_SDO_List_Desc2", "L_SDO_Ind_Desc1",    "L_SDO_Ind_Desc2",
                                   "L_SDO_SubInd_Desc", "L_SDO_DIm_Desc",   "L_SDO_Byte1",        "L_SDO_Byte2",
                                   "L_SDO_Byte3",       "L_SDO_Byte4",      "L_SDO_Send_on_Write"};
// The controls with hints, in the order of their texts.
constexpr const char* kHinted[] = {
    "LB_NMEA2000_Frames", "LB_SDOs",      "E_Index_SDO",  "E_Sub_SDO",    "CB_Dim_SDO",
    "CB_Byte1_SDO",       "CB_Byte2_SDO", "CB_Byte3_SDO", "CB_Byte4_SDO", "CB_SDO_Send_on_Write"};
// The order counts twice: it selects the texts in Set_Lang, and the first five positions are the
// command numbers that Btn_Click switches on.
constexpr const char* kButtons[] = {"Btn_Create", "Btn_Modify", "Btn_Delete", "Btn_Copy",
                                    "Btn_Paste",  "Btn_OK",     "Btn_Cancel"};

// The selected line of a list box, -1 for none.
int selected_row(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

}  // namespace

// Each block must be as long as the list it serves. In read, 10 labels from 705 end at 714, 7
// captions from 715 at 721, 9 hints from 722 at 730 and 7 button hints from 731 at 737, just
// before the refusal texts from 738. Write has 11 labels and 10 hints, so its last button hint is
// 839, before 840. A new label or hint therefore shifts the blocks behind it.
ServerSdoDialog::Texts ServerSdoDialog::texts_of(SdoDirection direction) {
  if (direction == SdoDirection::Read) return {700, 705, 715, 722, 731};
  return {800, 805, 816, 823, 833};
}

// The file system arrives as a reference to a pointer and is stored as one, so a pointer swapped
// later is the one OK uses. The files, texts, database, messages and copy buffers are also held by
// reference and must outlive the dialog.
ServerSdoDialog::ServerSdoDialog(SdoDirection direction, const TextTable& texts, const ConfigurationFiles& files,
                                 ServerSdoCopyBuffers& copy_buffers, const FileSystem* const& file_system,
                                 pgn::LazyDatabase& pgn_database, Messages& messages, QWidget* parent)
    : QDialog(parent),
      text_table_(texts),
      files_(files),
      file_system_(file_system),
      pgn_database_(pgn_database),
      messages_(messages),
      editor_(direction, copy_buffers.of(direction), texts),
      texts_(texts_of(direction)) {
  setObjectName(direction == SdoDirection::Read ? "FDefine_Server_SDO_Read" : "FDefine_Server_SDO_Write");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);
  const bool write = direction == SdoDirection::Write;

  // The frame list at the left, the objects of the selected frame at the right.
  add_label("L_CAN_Frame_Desc1", 8, 76);
  l_can_frame_desc2_ = add_label("L_CAN_Frame_Desc2", 8, 94);
  lb_nmea2000_frames_ = new QListWidget(this);
  lb_nmea2000_frames_->setObjectName("LB_NMEA2000_Frames");
  lb_nmea2000_frames_->setGeometry(8, 112, 330, 214);
  // A view does not take ownership of its delegate; the list as parent deletes it.
  frame_tabs_ = new TabStopDelegate(lb_nmea2000_frames_);
  lb_nmea2000_frames_->setItemDelegate(frame_tabs_);

  add_label("L_SDO_List_Desc1", 346, 76);
  add_label("L_SDO_List_Desc2", 346, 94);
  lb_sdos_ = new QListWidget(this);
  lb_sdos_->setObjectName("LB_SDOs");
  lb_sdos_->setGeometry(346, 112, 329, 214);
  paint_base(lb_sdos_, kLightCyan);

  // The edit group: index, sub-index, size (and the send selector), then the
  // four byte lists.
  add_label("L_SDO_Ind_Desc1", 8, 336);
  constexpr int kColumns[4] = {8, 176, 344, 512};
  add_label("L_SDO_Ind_Desc2", kColumns[0], 358);
  e_index_sdo_ = new QLineEdit(this);
  e_index_sdo_->setObjectName("E_Index_SDO");
  e_index_sdo_->setGeometry(kColumns[0], 376, kFieldWidth, kFieldHeight);
  add_label("L_SDO_SubInd_Desc", kColumns[1], 358);
  e_sub_sdo_ = new QLineEdit(this);
  e_sub_sdo_->setObjectName("E_Sub_SDO");
  e_sub_sdo_->setGeometry(kColumns[1], 376, kFieldWidth, kFieldHeight);
  for (QLineEdit* edit : {e_index_sdo_, e_sub_sdo_}) paint_base(edit, kGreen);
  add_label("L_SDO_DIm_Desc", kColumns[2], 358);
  cb_dim_sdo_ = add_green_list("CB_Dim_SDO", kColumns[2], 376);
  for (const char* item : kSdoSizeItems) cb_dim_sdo_->addItem(QString::fromLatin1(item));
  // k counts from 0, while the control names and the editor's value bytes count from 1: k = 0
  // makes CB_Byte1_SDO.
  for (int k = 0; k < 4; ++k) {
    const std::string label = "L_SDO_Byte" + std::to_string(k + 1);
    const std::string list = "CB_Byte" + std::to_string(k + 1) + "_SDO";
    add_label(label.c_str(), kColumns[k], 408);
    cb_byte_sdo_[static_cast<std::size_t>(k)] = add_green_list(list.c_str(), kColumns[k], 426);
  }
  // In the read window cb_sdo_send_on_write_ stays null, and the later code tests that pointer to
  // tell the two windows apart.
  if (write) {
    // A row of its own: the label is longer than a column.
    add_label("L_SDO_Send_on_Write", kColumns[0], 454);
    cb_sdo_send_on_write_ = add_green_list("CB_SDO_Send_on_Write", kColumns[0], 472);
    for (const char* item : kSdoSendItems) cb_sdo_send_on_write_->addItem(QString::fromLatin1(item));
  }

  // The fields the value bytes take, under the byte lists in room both windows
  // leave free; plain text (database names).
  pgn_info_ = add_label("L_PGN_Info", kColumns[0], 452);  // placed by Set_Lang
  pgn_info_->setWordWrap(true);
  pgn_info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  for (int i = 0; i < 5; ++i) {
    object_buttons_[static_cast<std::size_t>(i)] = add_button(kButtons[i], 8 + i * 135, 500);
  }
  // OK starts at 683 - 8 - 254 - 8 = 413 and Cancel at 548, right below the Paste button. Both
  // stand at 536, 8 below the object buttons, which end at 528.
  QPushButton* ok = add_button("Btn_OK", kWidth - 8 - 2 * kButtonWidth - 8, kHeight - 8 - kButtonHeight);
  QPushButton* cancel = add_button("Btn_Cancel", kWidth - 8 - kButtonWidth, kHeight - 8 - kButtonHeight);

  // Selections by mouse or keyboard; a click on the selected line selects it
  // anew. The view's current item alone (as focus sets it) is no selection.
  connect(lb_nmea2000_frames_, &QListWidget::itemSelectionChanged, this, [this] { LB_NMEA2000_FramesClick(); });
  connect(lb_nmea2000_frames_, &QListWidget::itemClicked, this, [this] { LB_NMEA2000_FramesClick(); });
  connect(lb_sdos_, &QListWidget::itemSelectionChanged, this, [this] { LB_SDOsClick(); });
  connect(lb_sdos_, &QListWidget::itemClicked, this, [this] { LB_SDOsClick(); });

  // What the user types or picks goes to the editor; the program's own changes
  // of the controls emit none of these signals.
  connect(e_index_sdo_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.set_index_text(utf8(text)); });
  connect(e_sub_sdo_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.set_sub_index_text(utf8(text)); });
  connect(cb_dim_sdo_, &QComboBox::activated, this, &ServerSdoDialog::CB_Dim_SDOChange);
  for (int k = 0; k < 4; ++k) {
    // The picked item needs no refresh of the edit group, since the list already shows it; only
    // the PGN line depends on it.
    connect(cb_byte_sdo_[static_cast<std::size_t>(k)], &QComboBox::activated, this, [this, k](int position) {
      editor_.pick_byte(k + 1, position);
      update_pgn_info();
    });
  }
  if (cb_sdo_send_on_write_ != nullptr) {
    connect(cb_sdo_send_on_write_, &QComboBox::activated, this,
            [this](int position) { editor_.pick_send_on_write(position); });
  }
  for (QPushButton* button : object_buttons_) {
    connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
  }
  connect(ok, &QPushButton::clicked, this, &ServerSdoDialog::Btn_OKClick);
  // Cancel writes nothing: changes to the objects exist only in the editor, and the next showing
  // replaces them with what the files hold.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Nothing is loaded yet, so this shows the empty editor. Set_Lang comes last because it
  // addresses the controls by name and measures a finished caption.
  Aggiorna_Lista_Byte();
  Aggiorna_Green_Fields();
  Set_Lang();
}

QLabel* ServerSdoDialog::add_label(const char* name, int left, int top) {
  auto* label = add_plain_label(this, name);
  label->move(left, top);
  return label;
}

QComboBox* ServerSdoDialog::add_green_list(const char* name, int left, int top) {
  auto* list = new QComboBox(this);
  list->setObjectName(name);
  list->setGeometry(left, top, kFieldWidth, kFieldHeight);
  paint_base(list, kGreen);
  return list;
}

QPushButton* ServerSdoDialog::add_button(const char* name, int left, int top) {
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  // Push buttons in a dialog are auto-default, so Enter in an edit field would otherwise press one
  // of them.
  button->setAutoDefault(false);
  button->setGeometry(left, top, kButtonWidth, kButtonHeight);
  return button;
}

// Finds the controls by object name, so the names given in the constructor and those in the tables
// must agree. It can run again after the texts change.
void ServerSdoDialog::Set_Lang() {
  const TextTable& t = text_table_;
  using B = TextBinding;
  apply_texts(this, t,
              {{"", B::Caption, texts_.caption},
               {"L_SW_Desc", B::Caption, texts_.caption + 1},
               {"L_CAN_Frame_Desc1", B::Caption, texts_.caption + 2},
               // The serial heading until an opening has read the device type.
               {"L_CAN_Frame_Desc2", B::Caption, editor_.frame_heading_text()}});
  // The send selector is last in both kLabels and kHinted, so the read window leaves it out just
  // by stopping one entry earlier.
  const int labels = cb_sdo_send_on_write_ != nullptr ? 11 : 10;
  for (int i = 0; i < labels; ++i) apply_texts(this, t, {{kLabels[i], B::Caption, texts_.first_label + i}});
  for (int i = 0; i < 7; ++i) {
    apply_texts(this, t,
                {{kButtons[i], B::Caption, texts_.first_button_caption + i},
                 {kButtons[i], B::Hint, texts_.first_button_hint + i}});
  }
  // One hinted control fewer than labels: the edit group's title has none.
  for (int i = 0; i < labels - 1; ++i) apply_texts(this, t, {{kHinted[i], B::Hint, texts_.first_hint + i}});
  // The place of the PGN line depends on the width of the send caption, which has only now been
  // set.
  place_pgn_info();
}

void ServerSdoDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Opens the files first, as every control below is filled from the editor's new state. The opening
// clears the selections, so both lists start with no line selected.
void ServerSdoDialog::FormShow() {
  const ConfigurationFiles& files = files_;
  const bool read = editor_.direction() == SdoDirection::Read;
  const ServerSdoOpenReport report =
      editor_.open_files(files.par_gen, read ? files.receive_frames : files.transmit_frames,
                         read ? files.server_sdo_read : files.server_sdo_write);

  // Only the opening tells serial from Ethernet, so the heading and tab stops set at construction
  // may be wrong by now. The label is resized because the other heading may need more room.
  l_can_frame_desc2_->setText(qs(text_table_[editor_.frame_heading_text()]));
  l_can_frame_desc2_->adjustSize();
  frame_tabs_->set_tab_stops(editor_.frame_tab_stops());
  Aggiorna_Lista_Frame();
  Aggiorna_Lista_SDOs();
  Aggiorna_Green_Fields();
  Aggiorna_Lista_Byte();
  lb_nmea2000_frames_->setFocus();

  if (const std::string unreadable = unreadable_settings_message(text_table_, files.par_gen); !unreadable.empty()) {
    messages_.error(unreadable);
  }
  // Say so before OK can rewrite the object file without what was left out.
  if (report.frames == TableLoad::Unreadable) {
    messages_.error(with_values(text_table_[kTextFramesUnreadable], {editor_.kind().frame_file}));
  }
  // What the opening lost, and a PGN database that cannot be read, show over
  // the dialog once the event loop has drawn it.
  hints_ready_ = false;
  update_pgn_info();
  // The dialog is the timer's context, so the call is dropped if the dialog is destroyed first; a
  // dialog already hidden again shows nothing. The flag rises after the opening notices, so a
  // database notice comes behind them.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    editor_.show_open_notices(messages_);
    hints_ready_ = true;
    update_pgn_info();
  });
}

// clear() and setCurrentRow() can emit itemSelectionChanged. Without filling_ the handler would
// call select_frame in the middle of the refill and so drop the object selection and the edit
// group.
void ServerSdoDialog::Aggiorna_Lista_Frame() {
  filling_ = true;
  lb_nmea2000_frames_->clear();
  for (const std::string& line : editor_.frame_lines()) lb_nmea2000_frames_->addItem(qs(line));
  lb_nmea2000_frames_->setCurrentRow(editor_.selected_frame());
  filling_ = false;
}

// Needs the same guard as the frame list: a selection signal during the refill would make the
// editor select an object the user did not pick.
void ServerSdoDialog::Aggiorna_Lista_SDOs() {
  filling_ = true;
  lb_sdos_->clear();
  for (const std::string& line : editor_.object_lines()) lb_sdos_->addItem(qs(line));
  lb_sdos_->setCurrentRow(editor_.selected_object());
  filling_ = false;
}

// Overwrites every field of the edit group, so whatever the user typed must have reached the
// editor before. The byte numbers serve directly as list positions because "None" is item 0: a
// stored 3 shows "Byte 3". The lists must hold the items of the selected frame for this to work.
void ServerSdoDialog::Aggiorna_Green_Fields() {
  const SdoFields& fields = editor_.fields();
  e_index_sdo_->setText(qs(fields.index));
  e_sub_sdo_->setText(qs(fields.sub_index));
  cb_dim_sdo_->setCurrentIndex(fields.dimension);
  for (std::size_t k = 0; k < cb_byte_sdo_.size(); ++k) {
    cb_byte_sdo_[k]->setCurrentIndex(fields.bytes[k]);
    // The enabling follows the editor, which changes it at a size pick or a
    // selection only.
    cb_byte_sdo_[k]->setEnabled(fields.byte_enabled[k]);
  }
  if (cb_sdo_send_on_write_ != nullptr) cb_sdo_send_on_write_->setCurrentIndex(fields.send_on_write);
  update_pgn_info();
}

void ServerSdoDialog::place_pgn_info() {
  // Under the byte lists; in the write window right of the send selector's caption.
  int left = 8;
  if (cb_sdo_send_on_write_ != nullptr) {
    const auto* send = findChild<QLabel*>(QStringLiteral("L_SDO_Send_on_Write"));
    left = std::max(left, send->x() + send->sizeHint().width() + 16);
  }
  // The height of 44 ends the line at 496, just above the object buttons at 500.
  pgn_info_->setGeometry(left, 452, kWidth - left - 8, 44);
}

void ServerSdoDialog::update_pgn_info() {
  // The database is asked for only once a frame with a known PGN is selected, because asking can
  // bring up a notice. If the window is not ready, no such frame is selected or there is no
  // database, the line ends up empty.
  const std::optional<PickedPgnBytes> bytes = hints_ready_ ? editor_.pgn_bytes() : std::nullopt;
  const pgn::Database* database = bytes ? database_or_notice(pgn_database_, text_table_, messages_) : nullptr;
  std::string line;
  if (database != nullptr) {
    line = bytes->bytes.empty() ? pgn_name_line(*database, text_table_, bytes->pgn)
                                : sdo_field_line(*database, text_table_, *bytes);
  }
  pgn_info_->setText(qs(line));
}

// The number of items follows the selected frame: one with 3 data bytes gives "None" and "Byte 1"
// to "Byte 3". clear() also loses the shown position, so it is set again from the editor.
void ServerSdoDialog::Aggiorna_Lista_Byte() {
  QStringList items;
  for (const std::string& item : editor_.byte_items()) items << qs(item);
  const SdoFields& fields = editor_.fields();
  for (std::size_t k = 0; k < cb_byte_sdo_.size(); ++k) {
    cb_byte_sdo_[k]->clear();
    cb_byte_sdo_[k]->addItems(items);
    cb_byte_sdo_[k]->setCurrentIndex(fields.bytes[k]);
  }
}

// The editor goes first, since selecting a frame clears the object and the edit group that the
// three refreshes then show. The byte items are renewed before Aggiorna_Green_Fields picks
// positions among them.
void ServerSdoDialog::LB_NMEA2000_FramesClick() {
  if (filling_) return;
  editor_.select_frame(selected_row(lb_nmea2000_frames_));
  Aggiorna_Lista_SDOs();
  Aggiorna_Lista_Byte();
  Aggiorna_Green_Fields();
}

// The byte items stay as they are, because another object of the same frame has the same data
// bytes to choose from.
void ServerSdoDialog::LB_SDOsClick() {
  if (filling_) return;
  editor_.select_object(selected_row(lb_sdos_));
  Aggiorna_Green_Fields();
}

// The whole group is shown again because a smaller size can set byte lists to "None" and disable
// them, which also changes the PGN line.
void ServerSdoDialog::CB_Dim_SDOChange(int position) {
  editor_.pick_dimension(position);
  Aggiorna_Green_Fields();
}

void ServerSdoDialog::Btn_Click(QPushButton* sender) {
  // The button's position is its command: Create 0 up to Paste 4. A sender outside the array gives
  // 5 and ends in the default branch.
  const std::size_t command = static_cast<std::size_t>(
      std::find(object_buttons_.begin(), object_buttons_.end(), sender) - object_buttons_.begin());
  bool objects_changed = false;
  switch (command) {
    case 0:
      objects_changed = editor_.create(messages_);
      break;
    case 1:
      objects_changed = editor_.modify(messages_);
      break;
    case 2:
      objects_changed = editor_.remove();
      break;
    case 3:
      editor_.copy();
      break;
    case 4:
      editor_.paste(messages_);
      break;
    default:
      return;
  }
  // The object list is refilled only after a real change; the editor then has no object selected,
  // so the new list shows none either. The edit group is refreshed in any case, as Paste fills it
  // without changing the objects.
  if (objects_changed) Aggiorna_Lista_SDOs();
  Aggiorna_Green_Fields();
}

void ServerSdoDialog::Btn_OKClick() {
  const ConfigurationFiles& files = files_;
  const bool read = editor_.direction() == SdoDirection::Read;
  const std::filesystem::path& object_file = read ? files.server_sdo_read : files.server_sdo_write;
  // The file system pointer is followed only now, so the one in force at this moment is used. A
  // failed save leaves the window open with the objects intact, so the user can try again or
  // cancel.
  if (const WriteResult written = editor_.save(object_file, *file_system_); !written) {
    messages_.error(not_saved_message(text_table_, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

// Adds no state or behaviour of its own: the direction passed on decides the window's name, the
// text blocks, the files and the missing send row.
TFDefine_Server_SDO_Read::TFDefine_Server_SDO_Read(const TextTable& texts, const ConfigurationFiles& files,
                                                   ServerSdoCopyBuffers& copy_buffers,
                                                   const FileSystem* const& file_system,
                                                   pgn::LazyDatabase& pgn_database, Messages& messages, QWidget* parent)
    : ServerSdoDialog(SdoDirection::Read, texts, files, copy_buffers, file_system, pgn_database, messages, parent) {}

// Write makes the base constructor create the send selector, and with it the eleventh label, the
// tenth hint and the shifted place of the PGN line.
TFDefine_Server_SDO_Write::TFDefine_Server_SDO_Write(const TextTable& texts, const ConfigurationFiles& files,
                                                     ServerSdoCopyBuffers& copy_buffers,
                                                     const FileSystem* const& file_system,
                                                     pgn::LazyDatabase& pgn_database, Messages& messages,
                                                     QWidget* parent)
    : ServerSdoDialog(SdoDirection::Write, texts, files, copy_buffers, file_system, pgn_database, messages, parent) {}

}  // namespace tessary
