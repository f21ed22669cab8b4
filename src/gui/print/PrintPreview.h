// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one print path on the desktop: Qt's print preview over one printer kept for
// as long as the program runs, so the printer, the paper size and the orientation chosen for
// one report stay for the next. The preview draws its pages through paintRequested, the print
// button sends the same drawing to the printer, and "另存為 PDF…" writes it as a PDF through
// the program's safe save (never onto its own table or log).

#include "core/Services.h"

#include <QString>

#include <functional>
#include <memory>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace kavri {

// The preview dialog over printer, painting with paint whenever it asks; its tool bar ends
// with "另存為 PDF…", which calls savePdf. Its print button asks for the printer with
// askPrinter (true: print) and then prints the same pages: the print dialog offers no
// printing to a file, which would write where the program's safe save is not asked (the PDF
// goes through savePdf). Not shown yet.
QPrintPreviewDialog *makePreviewDialog(QPrinter &printer, const QString &title,
                                       const PrintPreview::Painter &paint,
                                       const std::function<void()> &savePdf,
                                       const std::function<bool(QPrinter &, QWidget *)> &askPrinter,
                                       QWidget *parent = nullptr);

// The desktop's print dialog for printer, printing to a file left out; true when the user
// chose to print.
bool askForPrinter(QPrinter &printer, QWidget *parent);

// The pages of paint as a PDF file's bytes, in printer's page layout.
QByteArray pdfBytes(const PrintPreview::Painter &paint, const QPrinter &printer);

class DesktopPrintPreview final : public PrintPreview {
public:
    DesktopPrintPreview(FileDialogs *files, MessageService *messages);
    ~DesktopPrintPreview() override;

    // The folder of the program's table and log, which a PDF is never saved over.
    void setDataDirectory(const QString &directory) { m_dataDirectory = directory; }
    void preview(const QString &title, const Painter &paint) override;
    // Saves the pages of paint as a PDF file the user names; a failure is said.
    void savePdf(const QString &title, const Painter &paint);

    // The printer kept between previews: A4 upright at first.
    QPrinter &printer();
    // How a dialog is run: exec() unless a test shows and closes it itself.
    void setDialogRunner(const std::function<void(QPrintPreviewDialog &)> &run) { m_run = run; }
    // How the printer is asked for: askForPrinter() unless a test answers itself.
    void setPrinterQuestion(const std::function<bool(QPrinter &, QWidget *)> &ask) { m_ask = ask; }

private:
    FileDialogs *m_files;
    MessageService *m_messages;
    QString m_dataDirectory;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void(QPrintPreviewDialog &)> m_run;
    std::function<bool(QPrinter &, QWidget *)> m_ask = askForPrinter;
};

} // namespace kavri
