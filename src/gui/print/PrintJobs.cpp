// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintJobs.h"

#include "core/statistics/BetCheck.h"
#include "core/statistics/BetLog.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/print/WindowReports.h"

#include <QDateTime>

namespace kavri {

namespace {

QDateTime now(const Services &services) {
    return services.clock ? services.clock->localNow() : QDateTime::currentDateTime();
}

} // namespace

void previewReport(const Services &services, const Report &report) {
    if (!services.print)
        return;
    services.print->preview(report.title,
                            [report](QPagedPaintDevice &device) { paintReport(report, device); });
}

void printBetLog(const Services &services, const QString &logPath, const DrawTable &table) {
    BetLogContents log;
    try {
        log = readBetLog(logPath);
    } catch (const BetLogError &e) {
        if (services.messages)
            services.messages->error(e.message());
        return;
    }
    previewReport(services, betLogReport(log, logPath, table, now(services)));
}

void printBetCheck(const Services &services, const BetCheckWindow &window, const DrawTable &table) {
    previewReport(services, betCheckReport(window, table, now(services)));
}

void printBacktest(const Services &services, const BetCheckWindow &window, const DrawTable &table) {
    previewReport(services, backtestReport(window, table, now(services)));
}

void printOverdue(const Services &services, const OverdueWindow &window, const DrawTable &table) {
    previewReport(services, overdueReport(window, table, now(services)));
}

void printFairness(const Services &services, const FairnessWindow &window, const DrawTable &table) {
    previewReport(services, fairnessReport(window, table, now(services)));
}

void printTickets(const Services &services, const TicketList &list, const DrawTable &table) {
    previewReport(services, ticketListReport(list, table, now(services)));
}

} // namespace kavri
