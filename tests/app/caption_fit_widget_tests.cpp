// Every window, in English and in Italian, for both device kinds: each label,
// check box, radio button and push button shows its whole text, so that a new
// or longer translation cannot clip a caption silently. With
// TESSARY_SCREENSHOT_DIR set, each window is also saved there as a PNG to be
// looked at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QtTest>
#include <filesystem>
#include <string>

#include "options/about_dialog.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "update/boot_dialog.h"

using tessary::testing::ConfigurationRun;
using tessary::testing::find_child;
using tessary::testing::Run;
using tessary::testing::seen_text;
using tessary::testing::TempDir;
using tessary::testing::write_file;
namespace fs = std::filesystem;

namespace {

const fs::path kItalianFile = TESSARY_TEST_DATA_DIR "/../resources/LANGUAGE/Italiano.lng";

QString without_mnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Width and height the text needs in the widget's font, every line counted.
QSize text_size(const QWidget* widget, const QString& text) {
  const QFontMetrics metrics = widget->fontMetrics();
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * metrics.height()};
}

// Why the widget cuts its text, or empty when the whole text shows.
QString clipping(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QString text = seen_text(label->text(), label->textFormat());
    if (text.trimmed().isEmpty()) return {};
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->wordWrap()) {
      if (label->heightForWidth(label->width()) > label->height()) return QStringLiteral("wrapped text too high");
      return {};
    }
    const QSize needed = text_size(label, text);
    if (needed.width() > room.width())
      return QStringLiteral("needs %1 px, has %2").arg(needed.width()).arg(room.width());
    if (needed.height() > room.height() + 2)
      return QStringLiteral("needs %1 px high, has %2").arg(needed.height()).arg(room.height());
    return {};
  }
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button == nullptr || button->text().isEmpty()) return {};
  const QString text = without_mnemonic(button->text());
  // One character is a symbol drawn on a small button (expand, collapse), not a caption.
  if (text.size() == 1) return {};
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  int room = 0;
  int needed = text_size(button, text).width();
  if (qobject_cast<QCheckBox*>(button) != nullptr) {
    room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
  } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
    room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
  } else {
    // The text keeps the style's margin from both edges of the button, as in
    // the size the style asks for.
    room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
  }
  if (needed > room) return QStringLiteral("needs %1 px, has %2").arg(needed).arg(room);
  return {};
}

void save_screenshot(QWidget* window, const QString& tag) {
  const QByteArray dir = qgetenv("TESSARY_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  window->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + window->objectName() + QLatin1Char('-') + tag +
                      QStringLiteral(".png"));
}

// Every visible captioned control of window that does not show its whole text;
// the pages of tab widgets are looked at one by one.
QStringList clipped_controls(QWidget* window, const QString& tag) {
  QStringList found;
  const auto look = [&] {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget->window() != window) continue;
      if (const QString why = clipping(widget); !why.isEmpty()) {
        const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                           : qobject_cast<QAbstractButton*>(widget)->text();
        const QString entry =
            QStringLiteral("%1: %2 \"%3\" %4").arg(window->objectName(), widget->objectName(), text, why);
        if (!found.contains(entry)) found << entry;
      }
    }
  };
  look();
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (tabs->window() != window) continue;  // a dialog's, not this window's
    const int current = tabs->currentIndex();
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      look();
      save_screenshot(window, tag + QStringLiteral("-page%1").arg(page + 1));
    }
    tabs->setCurrentIndex(current);
  }
  return found;
}

// Every header section of the window's visible grids that is narrower than its text.
QStringList clipped_headers(QWidget* window) {
  QStringList found;
  for (QTableView* grid : window->findChildren<QTableView*>()) {
    if (!grid->isVisible()) continue;
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      const QString text = grid->model()->headerData(column, Qt::Horizontal).toString();
      const int needed = header->fontMetrics().horizontalAdvance(text) +
                         2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      if (needed > header->sectionSize(column)) {
        found << QStringLiteral("%1: %2 column %3 \"%4\" needs %5 px, has %6")
                     .arg(window->objectName(), grid->objectName())
                     .arg(column)
                     .arg(text)
                     .arg(needed)
                     .arg(header->sectionSize(column));
      }
    }
  }
  return found;
}

// Shows window as the program does (its show handler runs) without a modal loop.
QStringList clipped_in(QWidget* window, const QString& tag) {
  window->show();
  QApplication::processEvents();
  QStringList found = clipped_controls(window, tag) + clipped_headers(window);
  save_screenshot(window, tag);
  window->hide();
  return found;
}

struct Case {
  const char* tag;
  const char* language;
  int first_device_type;
};

}  // namespace

class CaptionFitWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // Each run shows every window for one device kind and then again after a
  // switch to the other, as a user does in Set Communication.
  void everyWindowShowsItsWholeCaptions_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("first_device_type");
    for (const Case& c :
         {Case{"English, serial first", "English", 0}, Case{"English, Ethernet first", "English", 1},
          Case{"Italian, serial first", "Italiano", 0}, Case{"Italian, Ethernet first", "Italiano", 1}}) {
      QTest::newRow(c.tag) << QString::fromLatin1(c.language) << c.first_device_type;
    }
  }

  void everyWindowShowsItsWholeCaptions() {
    QFETCH(QString, language);
    QFETCH(int, first_device_type);
    TempDir dir;
    ConfigurationRun::prepare(dir.path());
    fs::create_directories(dir.path() / "LANGUAGE");
    fs::copy_file(kItalianFile, dir.path() / "LANGUAGE" / "Italiano.lng");
    write_file(dir.path() / "Tessary.xml",
               "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj><lastlang><language>" +
                   language.toStdString() + "</language></lastlang></Conf_Settings>");
    // The configuration "Plant" is open, with the language of the row.
    Run run(dir.path());

    QStringList clipped;
    for (const int device_type : {first_device_type, 1 - first_device_type}) {
      write_file(run.state.workspace.files().par_gen,
                 "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>");
      const QString tag = language + QString::fromLatin1(device_type == 1 ? "-ethernet" : "-serial");
      // Showing the main window again reads the device kind as closing Set Communication does.
      run.window.hide();
      run.window.show();
      QApplication::processEvents();
      clipped += clipped_controls(&run.window, tag);
      save_screenshot(&run.window, tag);
      for (QDialog* dialog : run.window.findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QFileDialog*>(dialog) != nullptr) continue;  // the system's own dialog
        if (auto* boot = qobject_cast<tessary::TFBoot*>(dialog)) boot->Form_Type = device_type;
        clipped += clipped_in(dialog, tag);
      }
    }
    clipped.removeDuplicates();
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
  }

  // The values of the About box stand clear of their captions, and OK covers no
  // line, with a workspace folder long enough to be shortened.
  void aboutBoxRowsStandApart() {
    TempDir dir;
    const fs::path home = dir.path() / std::string(120, 'w');
    fs::create_directories(home);
    Run run(home);
    auto* about = run.window.findChild<tessary::TFAbout*>();
    about->show();
    QApplication::processEvents();
    const std::pair<const char*, const char*> rows[] = {{"Label6", "Label9"},
                                                        {"Label3", "Label10"},
                                                        {"Label8", "Label12"},
                                                        {"Label5", "Label7"},
                                                        {"L_Workspace_Caption", "L_Workspace"}};
    const int blank = about->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (const auto& [caption_name, value_name] : rows) {
      const QLabel* caption = find_child<QLabel>(about, caption_name);
      const QLabel* value = find_child<QLabel>(about, value_name);
      const int caption_end = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
      QVERIFY2(value->x() >= caption_end + blank, caption_name);
    }
    QCOMPARE(find_child<QLabel>(about, "Label12")->text(), QString("XM73958"));
    const QRect ok = find_child<QPushButton>(about, "LbButton1")->geometry();
    for (const QLabel* label : about->findChildren<QLabel*>()) {
      QVERIFY2(!label->geometry().intersects(ok), qPrintable(label->objectName()));
      QVERIFY2(about->rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    const QLabel* workspace = find_child<QLabel>(about, "L_Workspace");
    QVERIFY(workspace->text().contains(QChar(0x2026)));
    QCOMPARE(workspace->toolTip(), QString::fromStdString(home.string()));
    about->hide();
  }

  // A configuration name too long for the frame of the main window is shortened
  // in the middle; the whole name is the hint.
  void longConfigurationNameStaysInsideTheFrame() {
    TempDir dir;
    const std::string name = "Plant " + std::string(100, 'n') + " end";
    fs::create_directories(dir.path() / "PROJECTS" / name / "bin");
    write_file(dir.path() / "Tessary.xml",
               "<Conf_Settings><lastproj><projectname>" + name + "</projectname></lastproj></Conf_Settings>");
    Run run(dir.path());
    const QRect frame = run.find<QWidget>("Shape2")->geometry();
    for (const char* line : {"L_Name_Conf", "L_Name_Conf_L2"}) {
      QVERIFY2(frame.contains(run.find<QLabel>(line)->geometry()), line);
    }
    const QLabel* name_line = run.find<QLabel>("L_Name_Conf_L2");
    QVERIFY2(name_line->text().startsWith(QStringLiteral("Plant ")), qPrintable(name_line->text()));
    QVERIFY(name_line->text().endsWith(QStringLiteral(" end")));
    QVERIFY(name_line->text().contains(QChar(0x2026)));
    QCOMPARE(name_line->textFormat(), Qt::PlainText);
    QTextDocument hint;
    hint.setHtml(name_line->toolTip());
    QCOMPARE(hint.toPlainText(), QString::fromStdString(name));
  }
};

QTEST_MAIN(CaptionFitWidgetTests)
#include "caption_fit_widget_tests.moc"
