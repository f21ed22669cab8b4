// SPDX-License-Identifier: GPL-3.0-or-later
// tools/check_spdx.sh, which CI runs: on this source tree it finds every file of code and
// build script with its SPDX line, and on a small tree of its own it fails and lists each
// such file without one, leaving alone what is not code and the test fixtures.

#include <QProcess>
#include <QtTest>

// Runs the licence-line script as a separate process and judges it by exit code and printed text.
// One test points it at the real source tree and expects success. The other is data-driven: each
// row gives a path, its contents and whether the script should list it, and the test builds a
// fresh temporary tree holding just that file. Both go through check().
class TestCheckSpdx : public QObject {
    Q_OBJECT
private slots:
    void thisTreeHasEveryLine();
    void listsFilesWithout_data();
    void listsFilesWithout();

private:
    // Runs the check on folder; returns its exit code and, in *output, what it printed.
    int check(const QString &folder, QString *output);
};

int TestCheckSpdx::check(const QString &folder, QString *output) {
    QProcess process;
    // Error output is merged in, so a failed test can show whatever the script printed on either
    // channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KAVRI_SOURCE_DIR "/tools/check_spdx.sh"), {folder});
    // Also taken when the script could not be started; *output is then left as the caller had it.
    if (!process.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(process.readAll());
    // A crash becomes -1, so it cannot pass for the 0 or 1 that the tests expect.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestCheckSpdx::thisTreeHasEveryLine() {
    QString output;
    QVERIFY2(check(QStringLiteral(KAVRI_SOURCE_DIR), &output) == 0, qPrintable(output));
}

void TestCheckSpdx::listsFilesWithout_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("listed");
    const QByteArray cpp("// SPDX-License-Identifier: GPL-3.0-or-later\n#include <x>\n");
    const QByteArray hash("# SPDX-License-Identifier: GPL-3.0-or-later\n");
    QTest::newRow("C++ source with it") << "src/a.cpp" << cpp << false;
    QTest::newRow("C++ source without") << "src/b.cpp" << QByteArray("#include <x>\n") << true;
    QTest::newRow("header without") << "bench/c.h" << QByteArray("#pragma once\n") << true;
    QTest::newRow("header, the line after #pragma once")
        << "src/d.h" << QByteArray("#pragma once\n") + cpp << false;
    QTest::newRow("the line too far down") << "fuzz/e.cpp" << QByteArray("\n\n\n\n\n") + cpp << true;
    QTest::newRow("CMakeLists.txt without") << "tests/CMakeLists.txt" << QByteArray("add_test()\n") << true;
    QTest::newRow("CMake module without") << "packaging/f.cmake" << QByteArray("set(a b)\n") << true;
    QTest::newRow("script after its #! line") << "tools/g.sh" << QByteArray("#!/bin/sh\n") + hash << false;
    QTest::newRow("script without") << "tools/h.sh" << QByteArray("#!/bin/sh\necho\n") << true;
    QTest::newRow("CI script without") << ".ci/run" << QByteArray("#!/bin/sh\n") << true;
    QTest::newRow("desktop entry without")
        << "packaging/i.desktop" << QByteArray("[Desktop Entry]\n") << true;
    QTest::newRow("desktop entry with it") << "packaging/j.desktop" << hash + "[Desktop Entry]\n" << false;
    // The name ends in .cpp, so it is the folder that must exempt this file; its bytes are test
    // input.
    QTest::newRow("a fuzz regression case")
        << "tests/core/table/fuzz-regressions/k/input.cpp" << QByteArray("\x03\x7e") << false;
    QTest::newRow("a fixture") << "tests/fixtures/l.h" << QByteArray("data\n") << false;
    QTest::newRow("not code") << "docs/notes.txt" << QByteArray("notes\n") << false;
}

void TestCheckSpdx::listsFilesWithout() {
    QFETCH(QString, path);
    QFETCH(QByteArray, text);
    QFETCH(bool, listed);
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath(QFileInfo(tree.filePath(path)).path()));
    {
        // The inner scope closes the file, which flushes its text to disk before the script reads
        // it.
        QFile file(tree.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString output;
    const int code = check(tree.path(), &output);
    // The tree holds a single file, so the script must fail exactly when that file is to be
    // listed.
    QCOMPARE(code, listed ? 1 : 0);
    // The two leading spaces and the newline pin down a whole output line's path, so a longer path
    // that merely contains this one does not match.
    QCOMPARE(output.contains("  " + path + "\n"), listed);
}

QTEST_GUILESS_MAIN(TestCheckSpdx)
#include "tst_check_spdx.moc"
