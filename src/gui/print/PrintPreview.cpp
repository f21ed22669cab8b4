// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintPreview.h"

#include "core/app/SaveFile.h"
#include "gui/print/ReportPainter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace kavri {

QPrintPreviewDialog *makePreviewDialog(QPrinter &printer, const QString &title, const PrintPreview::Painter &paint,
                                       const std::function<void()> &savePdf, QWidget *parent) {
    auto *dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setWindowTitle(QStringLiteral("預覽列印：%1").arg(title));
    printer.setDocName(title);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [paint](QPrinter *device) { paint(*device); });
    if (auto *bar = dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("另存為 PDF…"));
        save->setObjectName(QStringLiteral("SavePdfAction"));
        QObject::connect(save, &QAction::triggered, dialog, [savePdf] { savePdf(); });
    }
    // Fits a 1024×768 screen with room for the desktop's panels.
    dialog->resize(900, 680);
    return dialog;
}

QByteArray pdfBytes(const PrintPreview::Painter &paint, const QPrinter &printer) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(600);
        writer.setTitle(printer.docName());
        writer.setCreator(QStringLiteral("Kavri"));
        paint(writer);
    }
    return bytes;
}

DesktopPrintPreview::DesktopPrintPreview(FileDialogs *files, MessageService *messages)
    : m_files(files), m_messages(messages) {}

DesktopPrintPreview::~DesktopPrintPreview() = default;

QPrinter &DesktopPrintPreview::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageLayout(defaultPageLayout());
    }
    return *m_printer;
}

void DesktopPrintPreview::preview(const QString &title, const Painter &paint) {
    QPrintPreviewDialog *dialog =
        makePreviewDialog(printer(), title, paint, [this, title, paint] { savePdf(title, paint); },
                          QApplication::activeWindow());
    if (m_run)
        m_run(*dialog);
    else
        dialog->exec();
    delete dialog;
}

void DesktopPrintPreview::savePdf(const QString &title, const Painter &paint) {
    if (!m_files)
        return;
    const QString path = m_files->saveFileName(QStringLiteral("另存為 PDF"), title + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    printer().setDocName(title);
    const QByteArray bytes = pdfBytes(paint, printer());
    const QString problem = bytes.isEmpty() ? QStringLiteral("無法產生 PDF")
                                            : saveToFile(path, bytes, m_dataDirectory);
    if (!problem.isEmpty() && m_messages)
        m_messages->error(problem);
}

} // namespace kavri
