// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/CoveringRecords.h"

#include <QFile>
#include <QStringList>

namespace kavri {

namespace {

QString resourceText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QVector<CoveringRecord> parseCoveringRecords(const QString &text) {
    QVector<CoveringRecord> rows;
    bool header = true;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            if (line.startsWith(QLatin1Char('v')))
                continue;
        }
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() != 5)
            continue;
        CoveringRecord r{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()};
        if (r.v > 0 && r.t > 0 && r.record > 0)
            rows.append(r);
    }
    return rows;
}

QVector<CoveringRecord> coveringRecords() {
    static const QVector<CoveringRecord> rows =
        parseCoveringRecords(resourceText(QStringLiteral(":/kavri/data/covering-records-k6.csv")));
    return rows;
}

std::optional<CoveringRecord> coveringRecord(int v, int t) {
    for (const CoveringRecord &r : coveringRecords())
        if (r.v == v && r.t == t)
            return r;
    return std::nullopt;
}

QVector<ShippedWheel> parseShippedWheels(const QString &text) {
    QVector<ShippedWheel> wheels;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringList cell = line.left(colon).split(QLatin1Char(','));
        if (cell.size() != 3)
            continue;
        ShippedWheel wheel;
        wheel.v = cell[0].toInt();
        wheel.guarantee = {cell[1].toInt(), cell[2].toInt()};
        for (const QString &ticket : line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QVector<int> numbers;
            for (const QString &n : ticket.split(QLatin1Char('-')))
                numbers.append(n.toInt());
            wheel.tickets.append(numbers.size() == 6 ? ticketMask(numbers) : 0);
        }
        wheels.append(wheel);
    }
    return wheels;
}

QString shippedWheelLine(const ShippedWheel &wheel) {
    QStringList tickets;
    for (const TicketMask t : wheel.tickets) {
        QStringList numbers;
        for (const int n : ticketNumbers(t))
            numbers.append(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        tickets.append(numbers.join(QLatin1Char('-')));
    }
    return QStringLiteral("%1,%2,%3: %4")
        .arg(wheel.v)
        .arg(wheel.guarantee.t)
        .arg(wheel.guarantee.m)
        .arg(tickets.join(QLatin1Char(' ')));
}

QVector<ShippedWheel> shippedWheels() {
    static const QVector<ShippedWheel> wheels =
        parseShippedWheels(resourceText(QStringLiteral(":/kavri/data/wheels-k6.txt")));
    return wheels;
}

QVector<TicketMask> shippedWheel(int v, Guarantee g) {
    for (const ShippedWheel &w : shippedWheels())
        if (w.v == v && w.guarantee == g)
            return w.tickets;
    return {};
}

} // namespace kavri
