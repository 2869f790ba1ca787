/*
 * Runs a Qt Test program whose class declares no test slots.
 */
#include <QTest>
class Placeholder : public QObject { Q_OBJECT };
QTEST_MAIN(Placeholder)
#include "tst_dialogtheme.moc"
