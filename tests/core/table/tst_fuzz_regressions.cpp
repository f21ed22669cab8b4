// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs from fuzzing the draw table (tests/core/table/fuzz-regressions/), replayed through the
// fuzzer's own exercise: reads, moves, bookmarks, the range filter, every write path and a
// random session. Besides any input that once broke something, they hold layouts of other
// dBASE tools the fuzzer was seeded with and files it made that reach the reader's edges
// (records past the header's count, NUL and broken Big5 bytes, malformed field lists).
// A file named refused-* must be refused with TableOpenError and left as it was; one named
// opens-* must open and pass every check.

#include "TableFixture.h"

#include "../../fuzz/TableExercise.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using kavri::test::TableFixture;

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestFuzzRegressions::replay_data() {
    QTest::addColumn<QString>("input");
    const QString dir = QFINDTESTDATA("fuzz-regressions");
    QVERIFY2(!dir.isEmpty(), "fuzz-regressions not found beside the test's source");
    const QStringList names = QDir(dir).entryList({"opens-*", "refused-*"}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << QDir(dir).filePath(name);
}

void TestFuzzRegressions::replay() {
    QFETCH(QString, input);
    QFile in(input);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const bool shouldOpen = QFileInfo(input).fileName().startsWith("opens-");

    TableFixture fx;
    fx.setBytes(bytes);
    bool opened = false;
    try {
        opened = kavri::exercise::exerciseTable(
            fx.directory(), kavri::exercise::seedOf(bytes.constData(), size_t(bytes.size())));
    } catch (const kavri::exercise::ExerciseFailure &e) {
        QFAIL(e.what());
    } catch (const std::exception &e) {
        QFAIL(qPrintable(QStringLiteral("unexpected exception: %1").arg(QString::fromUtf8(e.what()))));
    }
    QCOMPARE(opened, shouldOpen);
    if (!shouldOpen)
        QCOMPARE(fx.bytes(), bytes);
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
