// Texts from outside the program (language files, configuration folder names,
// errors that quote a configuration) show exactly as they are written: never as
// markup, and never loading a picture that a text names.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/main_window_logic.h"
#include "app/qt_messages.h"
#include "app/startup.h"
#include "i18n/qt_text.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"

using tessary::testing::find_child;
using tessary::testing::seen_text;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;
namespace fs = std::filesystem;

namespace {

// The test picture is far taller than a line of text: a widget that loaded it
// would grow to its height.
constexpr int kPictureHeight = 300;

fs::path make_picture(const fs::path& dir) {
  const fs::path picture = dir / "picture.png";
  QImage image(40, kPictureHeight, QImage::Format_RGB32);
  image.fill(Qt::red);
  if (!image.save(QString::fromStdString(picture.string()), "PNG")) qFatal("cannot write the test picture");
  return picture;
}

struct Seen {
  QString text;
  int height = 0;
};

Seen seen(const QLabel* label) { return {seen_text(label->text(), label->textFormat()), label->sizeHint().height()}; }

// The tool tip that a hover over the widget at pos shows.
Seen hover(QWidget* widget, QPoint pos) {
  QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
  QApplication::sendEvent(widget, &event);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
      const Seen shown = seen(static_cast<QLabel*>(top));
      QToolTip::hideText();
      return shown;
    }
  }
  return {};
}

// The text and label of the message box that the click opens.
Seen message_box_after(QPushButton* button) {
  Seen shown;
  when_modal([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = seen(find_child<QLabel>(box, "qt_msgbox_label"));
  });
  button->click();
  return shown;
}

// The program with its real message boxes, which the tests read.
struct Program {
  explicit Program(const fs::path& dir) : state(dir), messages(state.texts), window(state, messages) { window.show(); }
  ~Program() { window.close(); }
  template <typename T>
  T* find(const char* name) {
    return find_child<T>(&window, name);
  }

  tessary::AppState state;
  tessary::QtMessages messages;
  tessary::TFTessaryFirmWare window;
};

// A workspace whose chosen language sets the given texts, with one configuration
// "Plant" open when open_plant.
fs::path workspace(const fs::path& dir, const std::string& language_lines, bool open_plant) {
  write_file(dir / "LANGUAGE" / "Markup.lng", language_lines);
  std::string settings = "<Conf_Settings><lastlang><language>Markup</language></lastlang>";
  if (open_plant) {
    fs::create_directories(dir / "PROJECTS" / "Plant" / "bin");
    settings += "<lastproj><projectname>Plant</projectname></lastproj>";
  }
  write_file(dir / "Tessary.xml", settings + "</Conf_Settings>");
  return dir;
}

std::string language_line(int index, const QString& text) {
  return "STR" + std::to_string(index) + " = " + text.toStdString() + "\n";
}

enum class Route {
  LanguageLabel,
  LanguageMessageBox,
  LanguageToolTip,
  GridHeaderCaption,
  GridHeaderHint,
  ConfigurationName,
  BuildError,
};

// The header of the receive frame grid, sized so that its columns can be hovered.
QHeaderView* receive_header(QWidget* window) {
  auto* grid = find_child<QTableView>(find_child<QWidget>(window, "FReceiveNMEA2000"), "ACG_Receive");
  QHeaderView* header = grid->horizontalHeader();
  header->resize(600, 24);
  return header;
}

// Runs the route with literal as the outside text; returns what shows it.
Seen show_through(Route route, const fs::path& dir, const QString& literal) {
  switch (route) {
    case Route::LanguageLabel: {
      Program program(workspace(dir, language_line(0, literal), false));
      return seen(program.find<QLabel>("L_Begin"));
    }
    case Route::LanguageMessageBox: {
      // A step without an open configuration refuses with text 18.
      Program program(workspace(dir, language_line(tessary::kTextProjectNotValid, literal), false));
      return message_box_after(program.find<QPushButton>("Btn_Prm_Gen"));
    }
    case Route::LanguageToolTip: {
      Program program(workspace(dir, language_line(12, literal), false));
      auto* info = program.find<QPushButton>("Btn_Info");
      return hover(info, info->rect().center());
    }
    case Route::GridHeaderCaption: {
      // The grid's header draws its captions as plain text.
      Program program(workspace(dir, language_line(509, literal), false));
      QHeaderView* header = receive_header(&program.window);
      return {header->model()->headerData(1, Qt::Horizontal).toString(), header->sizeHint().height()};
    }
    case Route::GridHeaderHint: {
      // Text 526 is the hint of the first data column.
      Program program(workspace(dir, language_line(526, literal), false));
      QHeaderView* header = receive_header(&program.window);
      return hover(header->viewport(), QPoint(header->sectionViewportPosition(1) + 5, 10));
    }
    case Route::ConfigurationName: {
      fs::create_directories(dir / "PROJECTS" / literal.toStdString());
      Program program(workspace(dir, "", false));
      when_modal([&](QWidget* open) {
        auto* list = find_child<QListWidget>(open, "ListBox1");
        const QList<QListWidgetItem*> found = list->findItems(literal, Qt::MatchExactly);
        if (found.size() != 1) return;
        list->setCurrentItem(found.front());
        find_child<QPushButton>(open, "Btn_OK")->click();
      });
      program.find<QPushButton>("Btn_Open")->click();
      // A name too long for the frame shows shortened there and whole in its
      // hint: both are looked at.
      auto* name_line = program.find<QLabel>("L_Name_Conf_L2");
      const Seen line = seen(name_line);
      const Seen hint = hover(name_line, name_line->rect().center());
      return {line.text + '\n' + hint.text, std::max(line.height, hint.height)};
    }
    case Route::BuildError: {
      Program program(workspace(dir, "", true));
      write_file(program.state.workspace.files().transmit_frames,
                 "<Transmit_Frames><row Enable=\"Y\" Priority=\"" + literal.toHtmlEscaped().toStdString() +
                     "\" New_PGN=\"127488\" ID_DEV=\"100\"/></Transmit_Frames>");
      return message_box_after(program.find<QPushButton>("Btn_CreateBin"));
    }
  }
  return {};
}

}  // namespace

class PlainTextWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void outsideTextShowsLiterally_data() {
    QTest::addColumn<int>("route");
    const std::pair<const char*, Route> routes[] = {
        {"language text on a label", Route::LanguageLabel},
        {"language text in a message box", Route::LanguageMessageBox},
        {"language text as a tool tip", Route::LanguageToolTip},
        {"language text as a grid header", Route::GridHeaderCaption},
        {"language text as a grid header hint", Route::GridHeaderHint},
        {"configuration folder name", Route::ConfigurationName},
        {"attribute quoted by a build error", Route::BuildError},
    };
    for (const auto& [name, route] : routes) {
      QTest::newRow(name) << static_cast<int>(route);
    }
  }

  void outsideTextShowsLiterally() {
    QFETCH(int, route);
    TempDir dir;
    const QString picture = QString::fromStdString(make_picture(dir.path()).string());
    // A folder name cannot hold "/": there the picture's path is spelt with
    // character references, which markup would resolve.
    const bool folder_name = static_cast<Route>(route) == Route::ConfigurationName;
    const QString source = folder_name ? QString(picture).replace('/', QLatin1String("&#47;")) : picture;
    const QString literal = "<img src=\"" + source + "\"><b>bold & <a href=\"x\">link";

    const Seen shown = show_through(static_cast<Route>(route), dir.path(), literal);
    QVERIFY2(shown.text.contains(literal), qPrintable(shown.text));
    QVERIFY2(shown.height < kPictureHeight, qPrintable(QString::number(shown.height)));
  }

  void aToolTipKeepsItsLinesAndBlanks() {
    for (const QString& text : {QString("<b>two  blanks</b>\nand a second line"), QString("no markup  at all")}) {
      const QString tip = tessary::plain_tool_tip(text);
      QCOMPARE(seen_text(tip, Qt::AutoText), text);
    }
  }

  // Every label and hint of every window, with every text of the language file
  // written as markup: none of them takes it for markup.
  void noWindowTakesALanguageTextForMarkup() {
    TempDir dir;
    const QString picture = QString::fromStdString(make_picture(dir.path()).string());
    std::string language;
    for (int index = 0; index < tessary::TextTable::kSize; ++index) {
      language += language_line(index, QString("<img src=\"%1\"><b>T%2</b>").arg(picture).arg(index));
    }
    tessary::testing::Run run(workspace(dir.path(), language, true));

    const auto takes_as_markup = [](const QString& text, Qt::TextFormat format) {
      return text.contains("<img") && seen_text(text, format) != text;
    };
    QList<QWidget*> windows = {&run.window};
    for (QDialog* dialog : run.window.findChildren<QDialog*>()) windows.append(dialog);
    int labels_with_texts = 0;
    for (QWidget* window : windows) {
      for (QLabel* label : window->findChildren<QLabel*>()) {
        labels_with_texts += label->text().contains("<img") ? 1 : 0;
        QVERIFY2(!takes_as_markup(label->text(), label->textFormat()), qPrintable(label->objectName()));
      }
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        QVERIFY2(!takes_as_markup(widget->toolTip(), Qt::AutoText), qPrintable(widget->objectName()));
      }
      for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        for (int section = 0; section < header->count(); ++section) {
          const QString hint = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
          QVERIFY2(!takes_as_markup(hint, Qt::AutoText), qPrintable(window->objectName()));
        }
      }
    }
    QVERIFY(labels_with_texts > 100);  // the language file did reach the windows
  }
};

QTEST_MAIN(PlainTextWidgetTests)
#include "plain_text_widget_tests.moc"
