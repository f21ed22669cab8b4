// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/HistoryCommands.h"

#include "core/history/Consolidation.h"
#include "core/history/DrawTotals.h"
#include "core/history/NextDraw.h"
#include "core/table/DrawTable.h"
#include "gui/history/HistoryGridBehaviour.h"
#include "gui/widgets/BusyCursor.h"

#include <QAbstractButton>
#include <QAction>

namespace kavri {

// Runs the browsing, adding, deleting, totalling and consolidating of draws on the table it is
// given. attach() comes first: it ties the controls to the slots and keeps what later commands
// read. A slot then passes its table work to guarded(), which stores an open cell editor's text,
// runs the work and turns an exception into a message. The slots keep no state of their own
// between clicks; the current draw is wherever the table's cursor stands.
HistoryCommands::HistoryCommands(DrawTable *table, const Services &services, QObject *parent)
    : QObject(parent), m_table(table), m_services(services)
{
}

HistoryCommands::~HistoryCommands() = default;

void HistoryCommands::attach(const HistoryControls &controls)
{
    // One list so that the null check and the connect are written once. Each call of attach() adds
    // connections, so a second call with the same controls would run a slot twice per click.
    const std::pair<QAbstractButton *, void (HistoryCommands::*)()> buttons[] = {
        {controls.first, &HistoryCommands::primoSpeedButton4Click},
        {controls.prior, &HistoryCommands::UpNumberSpeedButtonClick},
        {controls.next, &HistoryCommands::DownNumberSpeedButtonClick},
        {controls.last, &HistoryCommands::LastSpeedButtonClick},
        {controls.add, &HistoryCommands::AddSpeedButtonClick},
        {controls.remove, &HistoryCommands::DeleteSpeedButtonClick},
    };
    for (const auto &[button, handler] : buttons)
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
    if (controls.total)
        connect(controls.total, &QAction::triggered, this, &HistoryCommands::N2Click);
    if (controls.consolidate)
        connect(controls.consolidate, &QAction::triggered, this, &HistoryCommands::N7Click);

    // The widgets are held in QPointers, which turn null when a widget is destroyed, so the checks
    // made at click time still hold then.
    m_matchUp = controls.matchUp;
    m_matchDown = controls.matchDown;
    m_dateText = controls.dateText;
    m_gridBehaviour = controls.gridBehaviour;
}

// The handler edge: an error ends the command and is shown with its own text. Text still
// in an open cell editor of the grid reaches the table first, as in a bound grid.
template <typename Body> void HistoryCommands::guarded(Body body)
{
    try {
        if (m_gridBehaviour)
            m_gridBehaviour->storeOpenEditor();
        body();
    } catch (const std::exception &e) {
        m_services.messages->error(QString::fromUtf8(e.what())); // the table's errors are UTF-8
    }
}

void HistoryCommands::primoSpeedButton4Click()
{
    guarded([this] { m_table->first(); });
}

void HistoryCommands::UpNumberSpeedButtonClick()
{
    guarded([this] {
        m_table->prior();
        // Asked after the move, so the warning depends on where the step ended. If prior() throws,
        // only the error is shown.
        if (m_table->bof())
            m_services.messages->warn(QStringLiteral("警告"), QStringLiteral("資料已至檔頭"));
    });
}

void HistoryCommands::DownNumberSpeedButtonClick()
{
    guarded([this] {
        m_table->next();
        if (m_table->eof())
            m_services.messages->warn(QStringLiteral("警告"), QStringLiteral("資料已至檔尾"));
    });
}

void HistoryCommands::LastSpeedButtonClick()
{
    guarded([this] { m_table->last(); });
}

void HistoryCommands::AddSpeedButtonClick()
{
    // Done outside guarded(), so both buttons stay disabled even when appending the draw fails.
    if (m_matchUp)
        m_matchUp->setEnabled(false);
    if (m_matchDown)
        m_matchDown->setEnabled(false);
    // Calling an empty std::function would throw, so without a date source the new draw gets an
    // empty date text. The date is read at the click, not at attach().
    guarded([this] { appendNextDraw(*m_table, m_dateText ? m_dateText() : QString()); });
}

void HistoryCommands::DeleteSpeedButtonClick()
{
    guarded([this] {
        // The count is tested first, so an empty table never brings up the question.
        if (m_table->recordCount() > 0 && m_services.messages->confirm(QStringLiteral("確定刪除此筆資料嗎?")))
            m_table->deleteRecord();
    });
}

void HistoryCommands::N2Click()
{
    storeCurrentDrawTotal();
}

void HistoryCommands::storeCurrentDrawTotal()
{
    guarded([this] { storeDrawTotal(*m_table); });
}

void HistoryCommands::N7Click()
{
    guarded([this] {
        ConsolidationOutcome outcome;
        {
            // Gone before the outcome is told, so no box sits under a busy pointer.
            const BusyCursor busy;
            outcome = consolidateTable(*m_table);
        }
        tellConsolidation(outcome, *m_services.messages);
    });
}

} // namespace kavri
