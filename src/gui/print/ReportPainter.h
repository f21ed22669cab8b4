// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays a Report out on the pages of any paged device (a printer, the preview, a PDF file)
// in the device's own page layout, so that every path draws the same pages: the title and
// the source lines on the first page, a table's header repeated on each page it reaches and
// never a row cut across two, charts as lines and shapes, and "第 1 頁／共 3 頁" at the foot
// of every page. Text is in the program's Traditional Chinese face. Only Qt Gui: no widgets.

#include <QByteArray>
#include <QPageLayout>

class QPagedPaintDevice;

namespace kavri {

struct Report;

// The layout the program prints with until the user chooses another: A4 upright, margins
// of 15 mm.
QPageLayout defaultPageLayout();

// Draws report on device from its current page on; returns the number of pages.
int paintReport(const Report &report, QPagedPaintDevice &device);

// The pages counted without drawing them.
int countPages(const Report &report, QPagedPaintDevice &device);

// The report as a PDF file's bytes, in layout, and its number of pages. Empty when it could
// not be made.
QByteArray reportPdf(const Report &report, const QPageLayout &layout = defaultPageLayout(),
                     int *pages = nullptr);

// "第 1 頁／共 3 頁"
QString pageText(int page, int pages);

} // namespace kavri
