#include <QtTest>

class SdoWidgetTests : public QObject {
  Q_OBJECT
 private slots:
  void placeholder() {}
};

QTEST_MAIN(SdoWidgetTests)
#include "sdo_widget_tests.moc"
