#include <QtTest>

class UpdateWidgetTests : public QObject {
  Q_OBJECT
 private slots:
  void placeholder() {}
};

QTEST_MAIN(UpdateWidgetTests)
#include "update_widget_tests.moc"
