// SPDX-License-Identifier: GPL-3.0-or-later
// "資料庫整合" from the grid's popup entry: the busy pointer while the table is packed, and
// gone before any outcome or failure is shown and on every path out.

#include "FakeServices.h"
#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "gui/history/HistoryCommands.h"
#include "gui/widgets/BusyCursor.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include <stdexcept>

using namespace kavri;
using kavri::test::alikeDraws;
using kavri::test::TableFixture;

namespace {

Qt::CursorShape pointer() {
    return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

// The pointer as it was at each point of the pack; a point may throw to stop it there.
QList<Qt::CursorShape> g_pointerDuringPack;
QByteArray g_throwAt;
void notePointer(const char *point) {
    if (qstrncmp(point, "pack:", 5) != 0)
        return;
    g_pointerDuringPack << pointer();
    if (g_throwAt == point)
        throw std::runtime_error("磁碟已滿");
}

struct HookGuard {
    HookGuard() { setFaultHook(&notePointer); }
    ~HookGuard() { setFaultHook(nullptr); }
};

// Notes whether a busy pointer stood over each message box.
class PointerMessages final : public MessageService {
public:
    void inform(const QString &text) override { note(text); }
    void warn(const QString &, const QString &text) override { note(text); }
    bool confirm(const QString &text) override {
        note(text);
        return true;
    }
    void error(const QString &text) override { note(text); }
    int choose(const QString &text, const QStringList &) override {
        note(text);
        return -1;
    }
    QStringList texts;
    int underBusyPointer = 0;

private:
    void note(const QString &text) {
        texts << text;
        if (QGuiApplication::overrideCursor())
            ++underBusyPointer;
    }
};

} // namespace

class TestConsolidationPointer : public QObject {
    Q_OBJECT
private slots:
    void busyCursorScope();
    void busyWhilePacking_data();
    void busyWhilePacking();
};

void TestConsolidationPointer::busyCursorScope() {
    {
        const BusyCursor outer;
        QCOMPARE(pointer(), Qt::WaitCursor);
        {
            const BusyCursor inner;
            QCOMPARE(pointer(), Qt::WaitCursor);
        }
        QCOMPARE(pointer(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
        const BusyCursor busy;
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestConsolidationPointer::busyWhilePacking_data() {
    QTest::addColumn<QByteArray>("throwAt");
    QTest::addColumn<bool>("otherProgram"); // another program holds the table shared
    QTest::addColumn<bool>("fileGone");
    QTest::addColumn<bool>("packed");

    QTest::newRow("packed") << QByteArray() << false << false << true;
    QTest::newRow("the pack stops half-way") << QByteArray("pack:written") << false << false << true;
    QTest::newRow("held by another program") << QByteArray() << true << false << false;
    QTest::newRow("the file is gone") << QByteArray() << false << true << false;
}

void TestConsolidationPointer::busyWhilePacking() {
    QFETCH(QByteArray, throwAt);
    QFETCH(bool, otherProgram);
    QFETCH(bool, fileGone);
    QFETCH(bool, packed);
    TableFixture fx;
    fx.write(alikeDraws(5), {1, 3});
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    DrawTable other;
    if (otherProgram) {
        other.setDatabaseName(fx.directory());
        other.open();
    }
    if (fileGone)
        QVERIFY(QFile::remove(fx.path()));
    PointerMessages messages;
    Services services;
    services.messages = &messages;
    HistoryCommands commands(&table, services);
    QAction consolidate(QStringLiteral("資料庫整合"));
    HistoryControls controls;
    controls.consolidate = &consolidate;
    commands.attach(controls);
    g_pointerDuringPack.clear();
    g_throwAt = throwAt;

    {
        HookGuard guard;
        consolidate.trigger();
    }

    QCOMPARE(!g_pointerDuringPack.isEmpty(), packed);
    for (const Qt::CursorShape shape : std::as_const(g_pointerDuringPack))
        QCOMPARE(shape, Qt::WaitCursor);
    QVERIFY(!messages.texts.isEmpty());
    QCOMPARE(messages.underBusyPointer, 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!table.isExclusive());
}

QTEST_MAIN(TestConsolidationPointer)
#include "tst_consolidation_pointer.moc"
