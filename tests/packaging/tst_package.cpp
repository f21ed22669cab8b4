// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a user gets it: built with CPack, unpacked into a temporary root,
// and the unpacked program started there (offscreen, with a temporary home). It must keep
// the user's data in their own data folder, seeded on the first start and left alone later.
// It carries what Debian asks of a package: the copyright file, the changelog and the manual
// pages (compressed without a time stamp), fixed-size icons, one version everywhere, and
// lintian finds nothing to object to. Packed twice it is the same file, byte for byte: every
// time in it is the newest changelog entry's (SOURCE_DATE_EPOCH, unset here).

#include "ProgramRun.h"
#include "TableFixture.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <signal.h>

using namespace kavri::test;

namespace {

// Generous: the machine running the suite may be busy with other tests.
constexpr int kStepTimeoutMs = 60'000;

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kStepTimeoutMs))
        return QStringLiteral("%1 did not finish").arg(program);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheDesktopProgram_data();
    void installsTheDesktopProgram();
    void compressesDocumentationWithoutTimeStamp_data();
    void compressesDocumentationWithoutTimeStamp();
    void namesItsLicences_data();
    void namesItsLicences();
    void saysOneVersionEverywhere();
    void shipsNoPlaceholderAddress();
    void declaresWhatItNeedsAtRunTime_data();
    void declaresWhatItNeedsAtRunTime();
    void lintianFindsNothing();
    void packsTheSameTwice();
    void datesEveryFileByTheChangelog();
    void carriesNoCommentSection_data();
    void carriesNoCommentSection();
    void installedProgramKeepsDataInTheUsersFolder();

private:
    // Starts the unpacked program with a temporary home, waits until it has settled its data
    // folder, then ends it with SIGTERM; returns the folder it reported.
    QString startAndEnd();

    QTemporaryDir m_work;
    QString m_package;
    QString m_root;
};

// Packs the built program into folder with cpack; returns the package's path, or an empty
// text with *problem set.
QString pack(const QString &folder, QString *problem) {
    int exitCode = -1;
    const QString output =
        run(QStringLiteral(KAVRI_CPACK),
            {"--config", QStringLiteral(KAVRI_CPACK_CONFIG), "-G", "DEB", "-B", folder}, &exitCode);
    const QStringList debs = QDir(folder).entryList({"quendra_*.deb"}, QDir::Files);
    if (exitCode != 0 || debs.size() != 1) {
        *problem = output;
        return {};
    }
    return folder + '/' + debs.constFirst();
}

void TestPackage::initTestCase() {
    QVERIFY(m_work.isValid());
    // The package's own times, as a packager who sets nothing gets them; shown in UTC.
    qunsetenv("SOURCE_DATE_EPOCH");
    qputenv("TZ", "UTC");
    QString problem;
    m_package = pack(m_work.filePath("out"), &problem);
    QVERIFY2(!m_package.isEmpty(), qPrintable(problem));
    int exitCode = -1;

    m_root = m_work.filePath("root");
    const QString unpacked = run("dpkg-deb", {"-x", m_package, m_root}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(unpacked));
}

void TestPackage::installsTheDesktopProgram_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "usr/bin/Kavri";
    QTest::newRow("window part") << KAVRI_WINDOW_PART;
    QTest::newRow("desktop entry") << "usr/share/applications/org.quendra.Quendra.desktop";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/org.quendra.Quendra.svg";
    QTest::newRow("metainfo") << "usr/share/metainfo/org.quendra.Quendra.metainfo.xml";
    QTest::newRow("sample history") << "usr/share/quendra/LT.DBF";
    QTest::newRow("copyright") << "usr/share/doc/quendra/copyright";
    QTest::newRow("changelog") << "usr/share/doc/quendra/changelog.gz";
    QTest::newRow("manual page") << "usr/share/man/man1/Kavri.1.gz";
    QTest::newRow("Chinese manual page") << "usr/share/man/zh_TW/man1/Kavri.1.gz";
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dpx icon", size)
            << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/org.quendra.Quendra.png").arg(size);
}

void TestPackage::installsTheDesktopProgram() {
    QFETCH(QString, path);
    const QFileInfo file(m_root + '/' + path);
    QVERIFY2(file.isFile(), qPrintable(path));
    QVERIFY(file.size() > 0);
}

void TestPackage::declaresWhatItNeedsAtRunTime_data() {
    QTest::addColumn<QString>("dependency");
    QTest::newRow("Qt widgets") << "libqt6widgets6";
    QTest::newRow("shapelib") << "libshp";
    QTest::newRow("Chinese face") << "fonts-arphic-uming";
    QTest::newRow("Latin faces") << "fonts-liberation";
    QTest::newRow("Qt's Chinese texts") << "qt6-translations-l10n";
}

void TestPackage::declaresWhatItNeedsAtRunTime() {
    QFETCH(QString, dependency);
    int exitCode = -1;
    const QString depends = run("dpkg-deb", {"--field", m_package, "Depends"}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(depends.contains(dependency), qPrintable(depends));
}

void TestPackage::compressesDocumentationWithoutTimeStamp_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mustSay"); // in the uncompressed text
    QTest::newRow("changelog") << "usr/share/doc/quendra/changelog.gz"
                               << "quendra (1.00)";
    QTest::newRow("manual page") << "usr/share/man/man1/Kavri.1.gz"
                                 << "\\-\\-check\\-bets";
    QTest::newRow("Chinese manual page") << "usr/share/man/zh_TW/man1/Kavri.1.gz"
                                         << "範例資料";
}

void TestPackage::compressesDocumentationWithoutTimeStamp() {
    QFETCH(QString, path);
    QFETCH(QString, mustSay);
    const QByteArray gz = readFile(m_root + '/' + path);
    // gzip's header: magic, deflate, no flags (no file name), a zero time stamp, best
    // compression; with those, the same text always gives the same bytes.
    QVERIFY2(gz.startsWith(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02", 9)),
             qPrintable(gz.left(10).toHex()));
    int exitCode = -1;
    const QString text = run("gzip", {"-dc", m_root + '/' + path}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(text.contains(mustSay), qPrintable(text.left(400)));
}

void TestPackage::namesItsLicences_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mustSay");
    const QString copyright = QStringLiteral("usr/share/doc/quendra/copyright");
    QTest::newRow("machine-readable")
        << copyright << "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/";
    QTest::newRow("the program's own")
        << copyright << "Files: *\nCopyright: 2026 Quendra developers\nLicense: GPL-3+";
    QTest::newRow("GPL text") << copyright << "/usr/share/common-licenses/GPL-3";
    QTest::newRow("Qt") << copyright << "Qt 6 (Core, Gui, Widgets, OpenGL, D-Bus): LGPL-3 or GPL-2";
    QTest::newRow("Qt Charts") << copyright << "Qt Charts 6: GPL-3+";
    QTest::newRow("shapelib") << copyright << "shapelib (libshp): Expat (MIT) or LGPL-2+";
    QTest::newRow("libcsv") << copyright << "libcsv: LGPL-2.1+";
    QTest::newRow("invented sample") << copyright << "its draws are invented";
    const QString metainfo = QStringLiteral("usr/share/metainfo/org.quendra.Quendra.metainfo.xml");
    QTest::newRow("metainfo licence") << metainfo << "<project_license>GPL-3.0-or-later</project_license>";
    QTest::newRow("metainfo: invented sample") << metainfo << "not real results";
}

void TestPackage::namesItsLicences() {
    QFETCH(QString, path);
    QFETCH(QString, mustSay);
    const QString text = QString::fromUtf8(readFile(m_root + '/' + path));
    QVERIFY2(text.contains(mustSay), qPrintable(text));
}

void TestPackage::saysOneVersionEverywhere() {
    int exitCode = -1;
    QCOMPARE(run("dpkg-deb", {"--field", m_package, "Version"}, &exitCode).trimmed(), QStringLiteral("1.00"));
    const QString metainfo =
        QString::fromUtf8(readFile(m_root + "/usr/share/metainfo/org.quendra.Quendra.metainfo.xml"));
    QVERIFY2(metainfo.contains("<release version=\"1.00\""), qPrintable(metainfo));
    const QString manual = run("gzip", {"-dc", m_root + "/usr/share/man/man1/Kavri.1.gz"}, &exitCode);
    QVERIFY2(manual.contains("\"Quendra 1.00\""), qPrintable(manual.left(400)));
    const QString changelog = run("gzip", {"-dc", m_root + "/usr/share/doc/quendra/changelog.gz"}, &exitCode);
    QVERIFY2(changelog.startsWith("quendra (1.00) "), qPrintable(changelog.left(100)));
}

void TestPackage::shipsNoPlaceholderAddress() {
    // The test build gives no address: the package names none but a plainly local one.
    int exitCode = -1;
    const QString control = run("dpkg-deb", {"--field", m_package}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(!control.contains("Homepage:"), qPrintable(control));
    QVERIFY2(control.contains("Maintainer: Quendra developers <quendra@quendra.localhost>"),
             qPrintable(control));
    const QString metainfo =
        QString::fromUtf8(readFile(m_root + "/usr/share/metainfo/org.quendra.Quendra.metainfo.xml"));
    QVERIFY2(!metainfo.contains("<url") && !metainfo.contains("<screenshot"), qPrintable(metainfo));
    QVERIFY2(!metainfo.contains("example."), qPrintable(metainfo));
}

void TestPackage::lintianFindsNothing() {
    // lintian is a packager's tool, not one the project installs: checked where it is there.
    const QString lintian = QStandardPaths::findExecutable("lintian");
    if (lintian.isEmpty())
        QSKIP("lintian is not installed");
    QProcess process;
    process.start(lintian, {"--fail-on", "error,warning", m_package});
    QVERIFY(process.waitForFinished(kStepTimeoutMs * 5));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output + QString::fromLocal8Bit(process.readAllStandardError())));
    QVERIFY2(!output.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
             qPrintable(output));
}

void TestPackage::packsTheSameTwice() {
    QString problem;
    const QString again = pack(m_work.filePath("again"), &problem);
    QVERIFY2(!again.isEmpty(), qPrintable(problem));
    QCOMPARE(QFileInfo(again).fileName(), QFileInfo(m_package).fileName());
    QVERIFY2(readFile(again) == readFile(m_package), "two packs of the same build differ");
}

void TestPackage::datesEveryFileByTheChangelog() {
    // The newest entry of the changelog the package carries, read as Debian's tools read it.
    int exitCode = -1;
    const QString changelog = m_work.filePath("changelog");
    {
        QFile file(changelog);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run("gzip", {"-dc", m_root + "/usr/share/doc/quendra/changelog.gz"}).toUtf8());
    }
    const qint64 seconds =
        run("dpkg-parsechangelog", {"-l", changelog, "-S", "Timestamp"}, &exitCode).toLongLong();
    QCOMPARE(exitCode, 0);
    QVERIFY(seconds > 0);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);

    // Every file and folder in the package, then the package's own members.
    const QString listing = run("dpkg-deb", {"--contents", m_package}, &exitCode);
    QCOMPARE(exitCode, 0);
    const QString stamp = time.toString("yyyy-MM-dd HH:mm");
    const QStringList entries = listing.split('\n', Qt::SkipEmptyParts);
    QVERIFY(entries.size() > 20);
    for (const QString &entry : entries)
        QVERIFY2(entry.contains(stamp), qPrintable(entry + " is not dated " + stamp));
    const QString members = run("ar", {"tv", m_package}, &exitCode);
    QCOMPARE(exitCode, 0);
    // ar's own form: "Dec 16 12:00 2026", the day padded with a blank to two places.
    const QString arStamp = QStringLiteral("%1 %2 %3")
                                .arg(QLocale::c().toString(time, "MMM"))
                                .arg(time.date().day(), 2)
                                .arg(QLocale::c().toString(time, "HH:mm yyyy"));
    const QStringList memberLines = members.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(memberLines.size(), 3);
    for (const QString &member : memberLines)
        QVERIFY2(member.contains(arStamp), qPrintable(member + " is not dated " + arStamp));
}

void TestPackage::carriesNoCommentSection_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "usr/bin/Kavri";
    QTest::newRow("window part") << KAVRI_WINDOW_PART;
}

void TestPackage::carriesNoCommentSection() {
    QFETCH(QString, path);
    int exitCode = -1;
    const QString sections =
        run("readelf", {"--section-headers", "--wide", m_root + '/' + path}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(sections.contains(" .text "), qPrintable(sections));
    QVERIFY2(!sections.contains(" .comment "), qPrintable(sections));
}

QString TestPackage::startAndEnd() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_work.filePath("home"));
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "kavri.data.info=true");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_work.path());
    program.setProcessChannelMode(QProcess::SeparateChannels);

    QString reported;
    QByteArray errors;
    QEventLoop loop;
    connect(&program, &QProcess::readyReadStandardError, this, [&] {
        errors += program.readAllStandardError();
        const int at = errors.indexOf("data folder ");
        const int end = at >= 0 ? errors.indexOf('\n', at) : -1;
        if (end > at) {
            reported = QString::fromLocal8Bit(errors.mid(at + 12, end - at - 12)).trimmed();
            loop.quit();
        }
    });
    connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    program.start(m_root + "/usr/bin/Kavri", {});
    if (!program.waitForStarted(kStepTimeoutMs))
        return {};
    // Woken by the program's own output (or its end); the guard only bounds a hang.
    guard.start(kStepTimeoutMs);
    loop.exec();
    if (program.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(kStepTimeoutMs)) {
        program.kill();
        program.waitForFinished(kStepTimeoutMs);
    }
    if (reported.isEmpty())
        qWarning().noquote() << "program output:" << errors;
    return reported;
}

void TestPackage::installedProgramKeepsDataInTheUsersFolder() {
    const QString folder = m_work.filePath("home/.local/share/Kavri/");

    QCOMPARE(startAndEnd(), folder);
    QCOMPARE(readFile(folder + "LT.DBF"), readFile(m_root + "/usr/share/quendra/LT.DBF"));
    QCOMPARE(readFile(folder + "Kavri.Txt"), QByteArray(""));
    // Nothing is kept next to the installed program.
    QCOMPARE(QDir(m_root + "/usr/bin").entryList(QDir::Files), QStringList{"Kavri"});

    // The user's own history and bets after using the program for a while.
    TableFixture mine;
    mine.write(numberedDraws(3));
    QFile::remove(folder + "LT.DBF");
    QVERIFY(QFile::copy(mine.path(), folder + "LT.DBF"));
    const QByteArray bets(
        "92.1.1 bet\r\n---------------------------------------- \r\n 91004  01  02  03\r\n");
    {
        QFile log(folder + "Kavri.Txt");
        QVERIFY(log.open(QIODevice::Append));
        log.write(bets);
    }

    QCOMPARE(startAndEnd(), folder);
    QCOMPARE(readFile(folder + "LT.DBF"), mine.bytes());
    QCOMPARE(readFile(folder + "Kavri.Txt"), bets);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
