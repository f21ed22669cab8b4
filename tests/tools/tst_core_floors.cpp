// SPDX-License-Identifier: GPL-3.0-or-later
// The floors inside the core library, read from its sources: each folder includes only its
// own headers and those of the floors below it, so that what two features share (a draw's
// numbers, the counted draws and their waits, what chance gives) is read from one floor
// down and never from a feature beside or above.
//   table  <  draws  <  chance  <  history, shaking, statistics  <  tickets  <  app
// (tickets, the wheels and their chances, saves its tickets as bets through statistics).

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

class TestCoreFloors : public QObject {
    Q_OBJECT
private slots:
    void includesStayBelow();
};

void TestCoreFloors::includesStayBelow() {
    const QHash<QString, QStringList> below{
        {"table", {}},
        {"draws", {"table"}},
        {"chance", {"draws", "table"}},
        {"history", {"chance", "draws", "table"}},
        {"shaking", {"chance", "draws", "table"}},
        {"statistics", {"chance", "draws", "table"}},
        {"tickets", {"statistics", "chance", "draws", "table"}},
        {"app", {"history", "shaking", "statistics", "tickets", "chance", "draws", "table"}},
    };
    const QRegularExpression include(QStringLiteral("^#include \"core/(?:([a-z]+)/)?[A-Za-z/]+\\.h\""),
                                     QRegularExpression::MultilineOption);
    const QString root = QStringLiteral(KAVRI_SOURCE_DIR "/src/core/");
    int files = 0;
    QStringList wrong;
    for (auto it = below.cbegin(); it != below.cend(); ++it) {
        QDirIterator dir(root + it.key(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (dir.hasNext()) {
            QFile file(dir.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString folder = match.captured(1);
                // core/Services.h, the seams, sits on no floor of its own.
                if (folder.isEmpty() || folder == it.key() || it.value().contains(folder))
                    continue;
                wrong << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), match.captured(0));
            }
        }
    }
    QVERIFY(files > 50);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

QTEST_APPLESS_MAIN(TestCoreFloors)
#include "tst_core_floors.moc"
