// What the program takes from its command line, and Qt's own texts in Traditional Chinese.

#include "core/app/QtTranslation.h"
#include "core/app/StartOptions.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void dataDirectoryOption_data();
    void dataDirectoryOption();
    void standardButtonsSpeakChinese();
};

void TestStartup::dataDirectoryOption_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for an existing folder
    QTest::addColumn<bool>("accepted");
    // Read only in accepted rows: true expects the folder itself in dataDirectory, false expects
    // an empty string.
    QTest::addColumn<bool>("named");

    QTest::newRow("no option: the program decides") << QStringList{} << true << false;
    QTest::newRow("folder as the next argument") << QStringList{"--data-dir", "@"} << true << true;
    QTest::newRow("folder after an equals sign") << QStringList{"--data-dir=@"} << true << true;
    QTest::newRow("folder that is not there") << QStringList{"--data-dir", "@/missing"} << false << false;
    // Must be refused, not taken for "no option": both would leave dataDirectory empty, and the
    // user's mistake would go unnoticed.
    QTest::newRow("empty folder name") << QStringList{"--data-dir="} << false << false;
    // The path exists, so a check for existence alone would let this row through.
    QTest::newRow("a file, not a folder") << QStringList{"--data-dir", "@/LT.DBF"} << false << false;
}

void TestStartup::dataDirectoryOption() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(bool, named);

    QTemporaryDir folder;
    QFile file(folder.filePath("LT.DBF"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (QString &argument : arguments)
        argument.replace('@', folder.path());

    QCommandLineParser parser;
    kavri::addStartOptions(parser);
    QVERIFY(parser.parse(QStringList{"Kavri"} + arguments));
    kavri::StartOptions options;
    const QString problem = kavri::readStartOptions(parser, options);
    QCOMPARE(problem.isEmpty(), accepted);
    if (!accepted)
        QVERIFY(problem.contains("--data-dir"));
    QCOMPARE(options.dataDirectory, named ? folder.path() : QString());
}

void TestStartup::standardButtonsSpeakChinese() {
    // Must come before the boxes are built, because a standard button takes its text when it is
    // created.
    QVERIFY(kavri::installQtTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Warning, "警告", "?", QMessageBox::Yes | QMessageBox::No);
    // The letter after & is the keyboard shortcut, part of the translated text. The boxes are
    // never shown; building them is enough to read their buttons.
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QString("否(&N)"));
    QMessageBox ok(QMessageBox::NoIcon, "Kavri", "?", QMessageBox::Ok);
    QCOMPARE(ok.button(QMessageBox::Ok)->text(), QString("確定"));
}

// QMessageBox needs a QApplication, which the guiless main would not create.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
