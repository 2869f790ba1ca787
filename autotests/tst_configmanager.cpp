/*
 * Runs an empty QObject test class without a GUI application.
 */
#include <QTest>
class TestConfigManager : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestConfigManager)
#include "tst_configmanager.moc"
