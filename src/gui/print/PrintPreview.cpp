// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintPreview.h"

#include "core/app/SaveFile.h"
#include "gui/print/ReportPainter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace kavri {

bool askForPrinter(QPrinter &printer, QWidget *parent) {
    // A printer left writing PDF (no printer was there before) would write the file itself.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted && printer.outputFileName().isEmpty();
}

QPrintPreviewDialog *makePreviewDialog(QPrinter &printer, const QString &title,
                                       const PrintPreview::Painter &paint,
                                       const std::function<void()> &savePdf,
                                       const std::function<bool(QPrinter &, QWidget *)> &askPrinter,
                                       QWidget *parent) {
    auto *dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setWindowTitle(QStringLiteral("預覽列印：%1").arg(title));
    printer.setDocName(title);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [paint](QPrinter *device) { paint(*device); });
    if (auto *bar = dialog->findChild<QToolBar *>()) {
        // Qt's own print button writes a file itself when the printer is a PDF one: it is
        // given the program's print instead.
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction *action : bar->actions()) {
            if (action->text() != printText)
                continue;
            action->setObjectName(QStringLiteral("PrintAction"));
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, dialog, [dialog, &printer, paint, askPrinter] {
                if (!askPrinter(printer, dialog))
                    return;
                paint(printer);
                dialog->accept();
            });
        }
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
    // A desktop without any printer still answers the print dialog: the user is told where
    // the pages can go instead, and the preview stays.
    const auto ask = [this](QPrinter &chosen, QWidget *parent) {
        if (!m_ask(chosen, parent))
            return false;
        if (chosen.isValid())
            return true;
        if (m_messages)
            m_messages->error(QStringLiteral("沒有可以使用的印表機。要存成 PDF 檔，請按「另存為 PDF…」。"));
        return false;
    };
    QPrintPreviewDialog *dialog = makePreviewDialog(
        printer(), title, paint, [this, title, paint] { savePdf(title, paint); }, ask,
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
    const QString problem =
        bytes.isEmpty() ? QStringLiteral("無法產生 PDF") : saveToFile(path, bytes, m_dataDirectory);
    if (!problem.isEmpty() && m_messages)
        m_messages->error(problem);
}

} // namespace kavri
