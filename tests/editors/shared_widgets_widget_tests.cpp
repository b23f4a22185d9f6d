// The frame-lines panel and the IPv4 edit that several windows build from:
// where their controls sit in each window, and what they read and write.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <string>

#include "editors/frame_lines_panel.h"
#include "editors/ipv4_edit.h"
#include "editors/node_guarding_dialog.h"
#include "i18n/text_table.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"

using tessary::FrameLines;
using tessary::FrameLinesPanel;
using tessary::Ipv4Edit;
using tessary::testing::ConfigurationRun;
using tessary::testing::find_child;
using tessary::testing::TempDir;

// Qt Test finds the slots through the meta-object and runs them one by one; a slot whose name ends
// in _data fills the rows for the slot without that ending. Each slot builds its own widgets on
// the stack, so none depends on the order of the others.
class SharedWidgetsWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // Every control keeps its place in its window, whichever widget builds it.
  void controlsSitWhereTheWindowsPutThem_data() {
    // The column names must match the QFETCH names in the slot below. Window, container and
    // control are object names; a container equal to the window means the position is measured
    // from the window itself.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("first IP octet") << "FParGen"
                                    << "GB_Ethernet"
                                    << "E_ETH_IP1" << QRect(16, 43, 60, 21);
    QTest::newRow("second mask octet") << "FParGen"
                                       << "GB_Ethernet"
                                       << "E_ETH_SM2" << QRect(82, 98, 60, 21);
    QTest::newRow("last gateway octet") << "FParGen"
                                        << "GB_Ethernet"
                                        << "E_ETH_GAT4" << QRect(214, 154, 60, 21);
    QTest::newRow("update first byte") << "FBoot"
                                       << "P_IP_Address"
                                       << "E_IP1" << QRect(16, 32, 54, 24);
    QTest::newRow("update last byte") << "FBoot"
                                      << "P_IP_Address"
                                      << "E_IP4" << QRect(214, 32, 54, 24);
    // A size of 0 by 0 marks a row where only the position is checked, as QSize::isEmpty() is then
    // true.
    QTest::newRow("SDO heading") << "FDefine_Client_SDO"
                                 << "FDefine_Client_SDO"
                                 << "L_Title_Col_PGN" << QRect(396, 76, 0, 0);
    QTest::newRow("SDO line label") << "FDefine_Client_SDO"
                                    << "FDefine_Client_SDO"
                                    << "L_Title_Row_Res_Write" << QRect(8, 219, 0, 0);
    QTest::newRow("SDO first PGN") << "FDefine_Client_SDO"
                                   << "FDefine_Client_SDO"
                                   << "E_PGN_Req_Read" << QRect(396, 96, 130, 21);
    QTest::newRow("SDO answer priority") << "FDefine_Client_SDO"
                                         << "FDefine_Client_SDO"
                                         << "CB_Priority_Res_Write" << QRect(330, 216, 56, 21);
    QTest::newRow("SDO last mnemonic") << "FDefine_Client_SDO"
                                       << "FDefine_Client_SDO"
                                       << "E_Mnemonic_Res_Write" << QRect(646, 216, 190, 21);
    QTest::newRow("node guard heading") << "FDefine_NodeGuard"
                                        << "P_NG_Frames"
                                        << "L_NG_SourceAddress" << QRect(220, 22, 0, 0);
    QTest::newRow("node guard first priority") << "FDefine_NodeGuard"
                                               << "P_NG_Frames"
                                               << "CB_NG_Priority1" << QRect(8, 40, 64, 21);
    QTest::newRow("node guard last source address") << "FDefine_NodeGuard"
                                                    << "P_NG_Frames"
                                                    << "E_NG_SA5" << QRect(220, 132, 112, 21);
  }
  void controlsSitWhereTheWindowsPutThem() {
    QFETCH(QString, window);
    QFETCH(QString, container);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    TempDir dir;
    ConfigurationRun run(dir.path());
    // The text qPrintable() returns lives until the end of the full expression, so it is passed
    // straight into the call and never kept.
    auto* dialog = run.find<QWidget>(qPrintable(window));
    auto* in = container == window ? dialog : find_child<QWidget>(dialog, qPrintable(container));
    // The control is looked up from the dialog, not from its container. mapTo() below needs the
    // container to be an ancestor of the control, so a row must name one that really encloses it.
    auto* widget = find_child<QWidget>(dialog, qPrintable(control));
    // mapTo() adds up the offsets of the widgets in between, so a shared widget placed between
    // container and control does not change the expected numbers: E_ETH_IP1 has to come out at 16,
    // 43 either way.
    QCOMPARE(widget->mapTo(in, QPoint(0, 0)), geometry.topLeft());
    if (!geometry.size().isEmpty()) QCOMPARE(widget->size(), geometry.size());  // labels size to their text
  }

  void ipv4EditReadsAndWritesDottedText() {
    // The parent is declared before its child, here and in the panel test. The child is then
    // destroyed first and leaves the parent's child list; in the other order the parent would
    // delete an object on the stack.
    QWidget parent;
    Ipv4Edit edit(QStringLiteral("E_X"), {.octet_width = 40, .octet_height = 20, .octet_step = 50, .dot_gap = 3},
                  &parent);
    // Octets are counted from 0 in code but from 1 in object names: octet(2) is E_X3.
    QCOMPARE(edit.octet(2)->objectName(), QStringLiteral("E_X3"));
    // Blanks around an octet are dropped, so this text is accepted and reads back without them.
    QVERIFY(edit.set_text(" 192 . 168.2 .205 "));
    QCOMPARE(edit.text(), std::string("192.168.2.205"));
    // A stored text that is no address leaves what the octets hold.
    QVERIFY(!edit.set_text("10.0.0.256"));
    // The first three parts of the refused text are valid and only 256 is too large. Finding 192
    // still in place shows that a bad text is not written in part.
    QCOMPARE(edit.text(), std::string("192.168.2.205"));
    // The octets are free text, read back as typed.
    QSignalSpy edited(&edit, &Ipv4Edit::edited);
    edit.octet(3)->setFocus();
    QTest::keyClicks(edit.octet(3), "x");
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edit.octets(), (std::array<std::string, 4>{"192", "168", "2", "205x"}));
    edit.set_octets({"", "1", "2", "3"});
    // text() joins the octets with dots and checks nothing, so an empty first octet gives a
    // leading dot. A caller must not take the result for a valid address.
    QCOMPARE(edit.text(), std::string(".1.2.3"));
    QCOMPARE(edited.count(), 1);  // what the window sets is no edit
  }

  void frameLinesPanelEditsTheLinesItShows() {
    // Only the third flag is set, so of the five lines just the third has a priority: CB_P3 exists
    // and CB_P1 does not.
    FrameLines lines({.root = "Frames",
                      .source_address_attribute = "SA",
                      .with_priority = {false, false, true, false, false},
                      .first_rule_text = tessary::kTextNodeGuardFirstFrameRule});
    tessary::TextTable texts;
    QWidget parent;
    FrameLinesPanel panel(lines,
                          {.column_prefixes = {"CB_P", "E_P", "E_S", "E_M"},
                           .line_endings = {"1", "2", "3", "4", "5"},
                           .heading_names = {"L_P", "L_G", "L_S", "L_M"},
                           .line_label_prefix = nullptr,
                           .lefts = {0, 50, 100, 150},
                           .widths = {40, 40, 40, 40},
                           .headings_top = 0,
                           .first_line_top = 20,
                           .line_step = 25},
                          &parent);
    // control() answers null for a place without a control, so callers have to test the result.
    // The lookup by name then shows that no such box was created at all.
    QVERIFY(panel.control(0, FrameLinesPanel::kPriority) == nullptr);
    QVERIFY(parent.findChild<QComboBox*>("CB_P1") == nullptr);
    auto* priority = find_child<QComboBox>(&parent, "CB_P3");
    QCOMPARE(priority->count(), 8);
    QCOMPARE(priority->currentText(), QStringLiteral("6"));
    // An object name is the column's prefix plus the line's ending, so E_P4 edits the line at
    // index 3.
    auto* pgn = find_child<QLineEdit>(&parent, "E_P4");
    QCOMPARE(pgn->text(), QStringLiteral("0x00004"));

    pgn->setFocus();
    QTest::keyClicks(pgn, "7");
    // The typed digit goes into the line at once and as typed: 0x00004 becomes 0x000047, with no
    // trimming to a fixed width.
    QCOMPARE(lines.line(3).pgn, std::string("0x000047"));
    // The box still stands on 6, because only the signal is sent. A stored 2 therefore comes from
    // the signal's argument and not from the box's current item.
    priority->activated(2);  // as when the user picks the third item
    QCOMPARE(lines.line(2).priority, 2);

    // The other direction: the line is changed behind the panel, and show_lines() brings the new
    // text into the field.
    lines.line(4).mnemonic = "State";
    panel.show_lines();
    QCOMPARE(find_child<QLineEdit>(&parent, "E_M5")->text(), QStringLiteral("State"));

    // Each line's hint is the text after the previous line's.
    panel.set_hints(FrameLinesPanel::kSourceAddress, texts, tessary::kTextNodeGuardFirstSourceAddressHint);
    // E_S2 belongs to the line at index 1, so its hint is the given text number plus 1, the one
    // for the second frame.
    QCOMPARE(find_child<QLineEdit>(&parent, "E_S2")->toolTip(),
             QStringLiteral("Source Address of second NMEA 2000 frame to send the state of CANopen devices in CAN "
                            "network"));
  }
};

// Provides a main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SharedWidgetsWidgetTests)
#include "shared_widgets_widget_tests.moc"
