#include "identity.h"
#include "program_identity.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QWidget>

// What the program tells the toolkit about itself: the desktop entry it
// belongs to (docks match windows to entries by it), its version, and the
// icon every window shows, at each size taken from the installed PNGs.
class ProgramIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { varo::applyProgramIdentity(); }

    void namesItsDesktopEntryAndVersion() {
        QCOMPARE(QGuiApplication::desktopFileName(),
                 QStringLiteral("org.example.VaroVudaRuVureduz"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    }

    void windowsShowTheIcon_data() {
        QTest::addColumn<int>("size");
        for (const int size : varo::identity::WindowIconSizes) {
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
        }
    }

    void windowsShowTheIcon() {
        QFETCH(int, size);
        QWidget window;
        const QIcon icon = window.windowIcon();
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(QStringLiteral("the window icon has no %1 px image").arg(size)));
        const QString file =
            QStringLiteral(VARO_ICON_DIR "/%1x%1/apps/org.example.VaroVudaRuVureduz.png").arg(size);
        const QImage expected(file);
        QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("cannot read %1").arg(file)));
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(ProgramIdentityTest)
#include "tst_program_identity.moc"
