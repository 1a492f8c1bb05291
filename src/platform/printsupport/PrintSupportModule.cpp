// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's print support behind the table the platform library loads: the only code of the
// program that links it.

#include "PrintSupport.h"
#include "platform/CommonDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrinter>

namespace sleevium {

namespace {

// Qt's CUPS print dialog offers server-side page choices ("Pages from", "Pages", "Page Set")
// even without a page range option. The program prints one page, so any of them gives an
// empty job. The dialog shows those controls again each time it is shown, so they are hidden
// once it is on screen.
class PageChoiceHider : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            hidePageChoices(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void hidePageChoices(QWidget* dialog)
    {
        auto* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        if (!range)
            return;
        // label_3 is the "to" between the two page boxes.
        for (const char* name : {"printRange", "from", "label_3", "to", "pagesRadioButton",
                                 "pagesLineEdit", "pageSetLabel", "pageSetCombo"}) {
            if (auto* widget = range->findChild<QWidget*>(QLatin1String(name)))
                widget->hide();
        }
        if (auto* pageSet = range->findChild<QComboBox*>(QStringLiteral("pageSetCombo")))
            pageSet->setCurrentIndex(0); // all pages
    }
};

QPrinter* makePrinter()
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Sleevium"));
    printer->setCreator(QStringLiteral("Sleevium"));
    return printer;
}

bool execPrinterDialog(QPrinter& printer, QWidget* parent, const PrinterDialogOptions& chosen)
{
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    if (!chosen.noSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    if (!chosen.noPageNumbers)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!chosen.printToFileDisabled)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    if (chosen.printToFileDisabled) {
        // The file-name box's completer watches the home folder from a thread of its own, and
        // taking the dialog down waits for that thread: up to tens of milliseconds after Print
        // was pressed, before the page could go out. Without printing to a file the box is
        // never offered, so its completer goes now, before the dialog is shown.
        qDeleteAll(dialog.findChildren<QFileSystemModel*>());
    }

    const bool wholeDocument = chosen.noPageNumbers;
    if (wholeDocument) {
        // A range left in the printer would preselect "Pages from" in the dialog.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        dialog.installEventFilter(new PageChoiceHider(&dialog));
    }
    const int answer = dialog.exec();
    if (wholeDocument) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
    return answer == QDialog::Accepted;
}

const PrintSupport kPrintSupport{
    makePrinter,
    [](QPrinter* printer) { delete printer; },
    [](QPrinter* printer) -> QPagedPaintDevice* { return printer; },
    [](const QPrinter& printer) { return printer.printerName(); },
    [](QPrinter& printer, const QString& name) { printer.setPrinterName(name); },
    [](const QPrinter& printer) { return printer.outputFormat() == QPrinter::NativeFormat; },
    [](const QPrinter& printer) { return printer.resolution(); },
    [](QPrinter& printer, bool fullPage) { printer.setFullPage(fullPage); },
    execPrinterDialog,
};

} // namespace

} // namespace sleevium

extern "C" Q_DECL_EXPORT const sleevium::PrintSupport* SLEEVIUM_PRINT_SUPPORT_ENTRY()
{
    return &sleevium::kPrintSupport;
}
