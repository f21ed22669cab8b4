// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program looks for LT.DBF: its own directory, always ending in '/'.

#include "core/app/ProgramDirectory.h"

#include <QtTest>

// Tests the text helper and the path function on fixed strings, then the real directory of the
// running test program.
class TestProgramDirectory : public QObject {
    Q_OBJECT
private slots:
    void rightText_data();
    void rightText();
    void directoryOfProgram_data();
    void directoryOfProgram();
    void runningProgram();
};

void TestProgramDirectory::rightText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last character") << "abc/" << 1 << "/";
    // Asking for more characters than there are returns the whole text, and a zero or negative n
    // gives an empty one.
    QTest::newRow("n beyond length gives all") << "abc" << 5 << "abc";
    QTest::newRow("empty text stays empty") << "" << 1 << "";
    QTest::newRow("zero") << "abc" << 0 << "";
    QTest::newRow("negative") << "abc" << -2 << "";
}

void TestProgramDirectory::rightText() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QTEST(kavri::RightText(text, n), "expected");
}

void TestProgramDirectory::directoryOfProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed program") << "/opt/kavri/Kavri"
                                       << "/opt/kavri/";
    // The root's own slash must survive: the result is "/", not an empty text.
    QTest::newRow("program at the root") << "/Kavri"
                                         << "/";
    // Dots and blanks in folder names must not be taken for the end of the path.
    QTest::newRow("directory with dots and blanks") << "/home/a b/v1.0/Kavri"
                                                    << "/home/a b/v1.0/";
}

void TestProgramDirectory::directoryOfProgram() {
    QFETCH(QString, program);
    QTEST(kavri::DirectoryOfProgram(program), "expected");
}

void TestProgramDirectory::runningProgram() {
    const QString directory = kavri::ProgramDirectory();
    // With the slash in place a file name can be appended directly.
    QVERIFY(directory.endsWith(QLatin1Char('/')));
    QVERIFY(QDir::isAbsolutePath(directory));
    // Canonical paths drop the final slash and resolve links, so two spellings of the same
    // directory compare equal.
    QCOMPARE(QDir(directory).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

QTEST_GUILESS_MAIN(TestProgramDirectory)
#include "tst_programdirectory.moc"
