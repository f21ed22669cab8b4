// SPDX-License-Identifier: GPL-3.0-or-later
// The hint of the control under the pointer and its feed into a status-bar panel.

#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TUCStatusbarAutofeed.h"

#include <QtTest>

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kavri::ApplicationHint;
using kavri::PanelStatusBar;
using kavri::TUCStatusbarAutofeed;

// Exercises the route a hint takes from a widget's status tip to a status-bar panel. hintOf()
// finds the text for a widget, setHint() stores it and runs the installed handler, and a
// TUCStatusbarAutofeed is such a handler, writing into the bar it was given. The tests use their
// own ApplicationHint instead of the shared instance, so no handler outlives a test. The feed
// takes over the handler slot while it is enabled and gives it back on destruction, so it has to
// be destroyed before the ApplicationHint it was built on.
class TestHintFeed : public QObject {
    Q_OBJECT
private slots:
    void hintOf_data();
    void hintOf();
    void handlerRunsOnlyOnChange();
    void feedsItsPanel_data();
    void feedsItsPanel();
    void simpleBarTakesTheText();
    void disabledFeedWritesNothing();
    void negativePanelIndexIgnored();
    void previousHandlerComesBack();
    void reenablingDoesNotChainToItself();
    void followsThePointer();
};

// A window with a hinted panel holding a button with its own hint, a plain label and a
// control whose hint carries a balloon part.
struct HintedWindow {
    // The window comes first because the member initialisers below use it as parent. As a QWidget
    // it deletes its children, so the raw pointers are not deleted here.
    QWidget window;
    QWidget *panel = new QWidget(&window);
    QPushButton *hinted = new QPushButton(QStringLiteral("新增"), panel);
    QLabel *plain = new QLabel(QStringLiteral("plain"), panel);
    QPushButton *balloon = new QPushButton(QStringLiteral("b"), &window);
    // Neither this label nor the window has a status tip, so the search for a hint ends at the
    // window with nothing.
    QLabel *bare = new QLabel(QStringLiteral("bare"), &window);
    HintedWindow() {
        panel->setStatusTip(QStringLiteral("樂透歷史資料快點二下取數字啟動機率搖獎"));
        hinted->setStatusTip(QStringLiteral("新增樂透彩開獎歷史資料"));
        // The bar splits the tip in two: "short|long text" gives the hint "long text", and the
        // part before the bar does not reach the status bar.
        balloon->setStatusTip(QStringLiteral("short|long text"));
    }
};

void TestHintFeed::hintOf_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("control with its own hint") << "hinted"
                                               << "新增樂透彩開獎歷史資料";
    QTest::newRow("no hint: the enclosing control's") << "plain"
                                                      << "樂透歷史資料快點二下取數字啟動機率搖獎";
    QTest::newRow("part after the bar") << "balloon"
                                        << "long text";
    QTest::newRow("nothing up to the window") << "bare"
                                              << "";
    QTest::newRow("no control") << "none"
                                << "";
}

// The data rows name a control because the widgets exist only once this test has built its window.
// A name that is not a key also looks up as null, so the row names and the keys must stay equal.
void TestHintFeed::hintOf() {
    QFETCH(QString, control);
    HintedWindow w;
    const QHash<QString, QWidget *> controls{{"hinted", w.hinted},
                                             {"plain", w.plain},
                                             {"balloon", w.balloon},
                                             {"bare", w.bare},
                                             {"none", nullptr}};
    QTEST(ApplicationHint::hintOf(controls.value(control)), "hint");
}

void TestHintFeed::handlerRunsOnlyOnChange() {
    ApplicationHint application;
    int calls = 0;
    application.setOnHint([&] { ++calls; });
    application.setHint(QStringLiteral("a"));
    application.setHint(QStringLiteral("a"));
    application.setHint(QString());
    // The first "a" changes the empty hint and the empty text changes it back, which makes two
    // calls. The repeated "a" changes nothing and runs no handler.
    QCOMPARE(calls, 2);
}

void TestHintFeed::feedsItsPanel_data() {
    QTest::addColumn<int>("panelIndex");
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("panel 3 of four") << 3 << QStringList{"date", "time", "", "hint"};
    QTest::newRow("panel 0") << 0 << QStringList{"hint", "time", "", "old"};
    // With four panels the valid indexes are 0 to 3, so 4 is the first one out of range. "old"
    // staying in panel 3 shows that the text was dropped and not put into the last panel.
    QTest::newRow("index equal to the panel count: unchanged") << 4 << QStringList{"date", "time", "", "old"};
    QTest::newRow("index beyond the panels: unchanged") << 9 << QStringList{"date", "time", "", "old"};
}

void TestHintFeed::feedsItsPanel() {
    QFETCH(int, panelIndex);
    ApplicationHint application;
    PanelStatusBar bar({60, 50, 100, 50});
    bar.setPanelText(0, QStringLiteral("date"));
    bar.setPanelText(1, QStringLiteral("time"));
    // Panel 3 starts with a text of its own so that an overwritten panel can be told from an
    // untouched one. Panel 2 is left unset and reads as empty.
    bar.setPanelText(3, QStringLiteral("old"));
    TUCStatusbarAutofeed feed(&application);
    feed.setStatusbar(&bar);
    feed.setPanelIndex(panelIndex);

    application.setHint(QStringLiteral("hint"));

    QStringList panels;
    for (int i = 0; i < bar.panelCount(); ++i)
        panels << bar.panelText(i);
    QTEST(panels, "panels");
}

void TestHintFeed::simpleBarTakesTheText() {
    ApplicationHint application;
    PanelStatusBar bar({60, 50, 100, 50});
    bar.setSimplePanel(true);
    TUCStatusbarAutofeed feed(&application);
    feed.setStatusbar(&bar);
    feed.setPanelIndex(3);
    application.setHint(QStringLiteral("hint"));
    QCOMPARE(bar.simpleText(), QStringLiteral("hint"));
    // A bar in simple mode takes the hint as its single text even though a valid panel index is
    // set, and the panel itself stays empty.
    QCOMPARE(bar.panelText(3), QString());
}

void TestHintFeed::disabledFeedWritesNothing() {
    ApplicationHint application;
    PanelStatusBar bar({60, 50});
    TUCStatusbarAutofeed feed(&application);
    QVERIFY(feed.isEnabled());
    feed.setStatusbar(&bar);
    feed.setEnabled(false);
    // Both ways in are tried while the feed is off: a direct FeedText() call and a hint change
    // coming through the handler.
    feed.FeedText(QStringLiteral("hint"));
    application.setHint(QStringLiteral("hint"));
    QCOMPARE(bar.panelText(0), QString());
}

void TestHintFeed::negativePanelIndexIgnored() {
    ApplicationHint application;
    TUCStatusbarAutofeed feed(&application);
    feed.setPanelIndex(3);
    feed.setPanelIndex(-1);
    // A negative index leaves the last accepted one in force, so 3 followed by -1 still reads 3.
    QCOMPARE(feed.panelIndex(), 3);
}

void TestHintFeed::previousHandlerComesBack() {
    ApplicationHint application;
    int previousCalls = 0;
    application.setOnHint([&] { ++previousCalls; });
    PanelStatusBar bar({60, 50, 100, 50});
    {
        // The inner block destroys the feed while the hint object and the bar are still alive, so
        // the last step can see which handler is left.
        TUCStatusbarAutofeed feed(&application);
        feed.setStatusbar(&bar);
        feed.setPanelIndex(3);
        application.setHint(QStringLiteral("while fed"));
        QCOMPARE(previousCalls, 0); // the feed does not pass the hint on
        QCOMPARE(bar.panelText(3), QStringLiteral("while fed"));

        feed.setEnabled(false);
        application.setHint(QStringLiteral("disabled"));
        // The disabled feed passes the hint to the handler it displaced, so the count goes from 0
        // to 1, while the panel keeps the last text fed to it.
        QCOMPARE(previousCalls, 1);
        QCOMPARE(bar.panelText(3), QStringLiteral("while fed"));

        feed.setEnabled(true);
        application.setHint(QStringLiteral("enabled again"));
        QCOMPARE(previousCalls, 1);
        QCOMPARE(bar.panelText(3), QStringLiteral("enabled again"));
    }
    application.setHint(QStringLiteral("after the feed"));
    // The count rises from 1 to 2 because the destroyed feed has put the earlier handler back.
    QCOMPARE(previousCalls, 2);
}

void TestHintFeed::reenablingDoesNotChainToItself() {
    // With no handler before it, disabling keeps the feed's own handler installed; turning
    // it on again must not save that handler as "previous", or destroying the feed would
    // leave a handler into a dead object behind.
    ApplicationHint application;
    PanelStatusBar bar({60});
    {
        TUCStatusbarAutofeed feed(&application);
        feed.setStatusbar(&bar);
        feed.setEnabled(false);
        feed.setEnabled(true);
        application.setHint(QStringLiteral("fed"));
        QCOMPARE(bar.panelText(0), QStringLiteral("fed"));
    }
    // No handler was installed before the feed, so its destruction has to leave the slot empty.
    QVERIFY(!application.onHint());
    application.setHint(QStringLiteral("after")); // must not call into the destroyed feed
}

void TestHintFeed::followsThePointer() {
    HintedWindow w;
    auto *layout = new QVBoxLayout(w.panel);
    layout->addWidget(w.hinted);
    layout->addWidget(w.plain);
    auto *top = new QVBoxLayout(&w.window);
    top->addWidget(w.panel);
    top->addWidget(w.bare);
    w.window.resize(300, 300);
    w.window.show();
    // The widgets need their final place on the screen before mapToGlobal() gives positions the
    // pointer can be sent to.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    ApplicationHint application;
    application.setTracking(true);
    QCursor::setPos(w.hinted->mapToGlobal(w.hinted->rect().center()));
    // A pointer move reaches the program through the event loop, so the hint is polled with a time
    // limit instead of being compared at once.
    QTRY_COMPARE(application.hint(), QStringLiteral("新增樂透彩開獎歷史資料"));
    QCursor::setPos(w.plain->mapToGlobal(w.plain->rect().center()));
    // The label has no tip of its own, so moving from the button to it brings up the tip of the
    // panel around both.
    QTRY_COMPARE(application.hint(), QStringLiteral("樂透歷史資料快點二下取數字啟動機率搖獎"));
    QCursor::setPos(w.bare->mapToGlobal(w.bare->rect().center()));
    QTRY_COMPARE(application.hint(), QString());
}

QTEST_MAIN(TestHintFeed)
#include "tst_hintfeed.moc"
