/*
 * Builds a small dialog of fixed size that shows product codes, versions and the workspace folder.
 * The constructor creates and places the labels, most of the values still empty, and FormShow
 * fills those in when the dialog is shown. The two meet only through object names, so a label
 * renamed in one place must be renamed in the other. Clicks on the logo and the web address arrive
 * through eventFilter, because a QLabel has no clicked signal, and both open the home page.
 */
#include "options/about_dialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/product.h"

namespace tessary {

namespace {

// Pixel positions inside the dialog. Six rows of 16 starting at 48 end at 144, within the height
// of 162. kValueLeft is only the smallest left edge of the value column.
constexpr int kWidth = 435;
constexpr int kHeight = 162;
constexpr int kCaptionLeft = 150;
constexpr int kValueLeft = 255;
constexpr int kFirstRowTop = 48;
constexpr int kRowHeight = 16;

// The maker's logo: a blue tile with the initial.
QPixmap maker_logo() {
  QPixmap logo(96, 96);
  // A new pixmap has undefined content; the transparent fill keeps the corners outside the rounded
  // tile clear.
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(4, 4, 88, 88), 14, 14);
  QFont font = painter.font();
  font.setPixelSize(60);
  font.setBold(true);
  painter.setFont(font);
  // The pen was switched off so that the tile has no outline, but text is drawn with the pen, so
  // it has to be set again.
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 96, 96), Qt::AlignCenter, QStringLiteral("T"));
  return logo;
}

}  // namespace

TFAbout::TFAbout(const TextTable& texts, std::filesystem::path program_dir, QWidget* parent)
    : QDialog(parent), texts_(texts), program_dir_(std::move(program_dir)) {
  setObjectName("FAbout");
  setWindowTitle(QStringLiteral("About..."));
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);

  auto* image2 = new QLabel(this);
  image2->setObjectName("Image2");
  image2->setGeometry(32, 24, 96, 96);
  image2->setPixmap(maker_logo());
  image2->setCursor(Qt::PointingHandCursor);
  image2->installEventFilter(this);

  // No layout manages these labels, so each is sized to its text here. Code that changes a label's
  // text or font later has to call adjustSize again, or the label keeps its old size and cuts the
  // text off.
  const auto add = [this](const char* name, int left, int top, const QString& text = {}) {
    auto* label = add_plain_label(this, name);
    label->setText(text);
    label->move(left, top);
    label->adjustSize();
    return label;
  };
  QLabel* label1 = add("Label1", kCaptionLeft, 8, QStringLiteral("Software Tessary "));
  QFont bold = label1->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  label1->setFont(bold);
  label1->adjustSize();
  add("Label2", kCaptionLeft, 30);
  // Caption and value in two columns, the values a blank's width right of the
  // widest caption however wide the font draws them.
  const std::pair<const char*, const char*> rows[] = {
      {"Label6", "Software Code : "},         {"Label3", "Version :"},
      {"Label8", "Document Code :"},          {"Label5", "Language Ver :"},
      {"L_Workspace_Caption", "Workspace :"}, {"L_PGN_Data_Caption", "PGN Data :"}};
  constexpr int kRows = static_cast<int>(std::size(rows));
  int widest_caption = 0;
  for (int row = 0; row < kRows; ++row) {
    const QLabel* caption =
        add(rows[row].first, kCaptionLeft, kFirstRowTop + row * kRowHeight, QString::fromLatin1(rows[row].second));
    // The width is already right, because add() has sized the caption to its text.
    widest_caption = std::max(widest_caption, caption->width());
  }
  // With a widest caption of 110 pixels and a blank of 4, the values start at 150 + 110 + 4 = 264;
  // with one of 90 the sum is 244 and the minimum of 255 holds.
  value_left_ = std::max(kValueLeft, kCaptionLeft + widest_caption + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  // Paired with rows by index, so "Label9" stands beside "Software Code :". The loop runs to
  // kRows, so a caption added to rows needs a value name here at the same place.
  const char* values[] = {"Label9", "Label10", "Label12", "Label7", "L_Workspace", "L_PGN_Data"};
  for (int row = 0; row < kRows; ++row) add(values[row], value_left_, kFirstRowTop + row * kRowHeight);
  // The source of the PGN names and fields, short: the last row ends left of OK.
  QLabel* pgn_data = findChild<QLabel*>(QStringLiteral("L_PGN_Data"));
  // This value is fixed, so it is set once here and FormShow leaves it alone.
  pgn_data->setText(QStringLiteral("CANboat"));
  pgn_data->adjustSize();
  pgn_data->setToolTip(
      QStringLiteral("The NMEA 2000 PGN names and fields come from the public PGN database of the CANboat project "
                     "(npm package @canboat/pgns), under the Apache License 2.0: see NOTICE beside the PGN database."));

  // The top is 48 + 5 * 16 + 6 = 134, below the logo, which ends at 120, and level with the OK
  // button.
  QLabel* label4 =
      add("Label4", 32, kFirstRowTop + 5 * kRowHeight + 6, QString::fromLatin1(product::kVendorWebAddress));
  QFont underlined = label4->font();
  underlined.setUnderline(true);
  label4->setFont(underlined);
  // palette() gives a read-only reference, so the colour is changed in a copy and set back.
  QPalette blue = label4->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  label4->setPalette(blue);
  label4->adjustSize();
  label4->setCursor(Qt::PointingHandCursor);
  label4->installEventFilter(this);

  // The button's corner works out at 329, 134; the workspace row starts at 112, one 16-pixel row
  // and 6 pixels higher.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("LbButton1");
  // Below the workspace line, which may run to the right edge.
  ok->setGeometry(kWidth - 16 - 90, kHeight - 4 - 24, 90, 24);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, as when a minimized window is restored;
  // the labels are already filled then.
  if (!event->spontaneous()) FormShow();
}

void TFAbout::FormShow() {
  // Each name passed in must belong to a label made in the constructor, since the label found is
  // used at once.
  const auto set = [this](const char* name, const QString& text) {
    auto* label = findChild<QLabel*>(QString::fromLatin1(name));
    label->setText(text);
    label->adjustSize();
  };
  set("Label2", QString::fromLatin1(product::kDescription));
  set("Label9", QString::fromLatin1(product::kProductCode));
  set("Label10", QString::fromLatin1(product::kVersion));
  set("Label12", QString::fromLatin1(product::kManualCode));
  set("Label7", qs(texts_.version()));
  // A long folder is shortened in the middle; the whole path is in the hint.
  const QString workspace = qs(path_utf8(program_dir_));
  auto* workspace_label = findChild<QLabel*>(QStringLiteral("L_Workspace"));
  // With the values at 255 this leaves 435 - 255 - 8 = 172 pixels, which keeps 8 free at the right
  // edge.
  set_elided_label_text(workspace_label, workspace, kWidth - value_left_ - 8);
  setFixedSize(kWidth, kHeight);
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
  // The release of any mouse button counts. Returning true ends the event here, so the label does
  // not get it; all other events take the normal path.
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched->objectName() == QLatin1String("Image2") || watched->objectName() == QLatin1String("Label4"))) {
    Label4Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFAbout::Label4Click() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(product::kVendorHomePage))); }

}  // namespace tessary
