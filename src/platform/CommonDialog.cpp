// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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

// Qt's printer dialog keeps the paper, and the margins, of the printer it was opened on when
// another printer is chosen in it. A paper left as it was then becomes the chosen printer's own
// default; a paper chosen in the dialog stays. Either is set again on the chosen printer, which
// gives its printable area there.
void takeChosenPrintersPaper(QPrinter& printer, const QString& printerBefore,
                             const QPageSize& paperBefore)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    QPageSize paper = printer.pageLayout().pageSize();
    if (printer.printerName() != printerBefore && paper.isEquivalentTo(paperBefore)) {
        const QPageSize own = QPrinterInfo(printer).defaultPageSize();
        if (own.isValid())
            paper = own;
    }
    printer.setPageSize(paper);
}

// Shows the dialog modal until it is answered, in a Qt event loop. A desktop's chooser runs
// its own loop under exec() (GTK's gtk_dialog_run), which QCoreApplication::exit cannot end:
// a program told to end while the chooser is open (a termination signal) would stay in it.
// An end of the program closes the dialog as cancelled.
int runModal(QDialog& dialog)
{
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace

CommonDialog::CommonDialog()
    : m_currentFolder(QDir::currentPath())
{
}

PrinterDialogOptions CommonDialog::printerOptions() const
{
    return {(flags & PrinterDialogFlag::NoSelection) != 0,
            (flags & PrinterDialogFlag::NoPageNumbers) != 0,
            (flags & PrinterDialogFlag::DisablePrintToFile) != 0};
}

OpenDialogOptions CommonDialog::openOptions() const
{
    return {(flags & OpenDialogFlag::HideReadOnly) != 0,
            (flags & OpenDialogFlag::KeepCurrentFolder) != 0,
            (flags & OpenDialogFlag::Explorer) != 0};
}

QStringList CommonDialog::qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" means every file on Windows; here it would hide names without a dot.
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses; the description keeps its own,
        // and the dialog hides ours.
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

DialogResult CommonDialog::showOpen(QWidget* parent)
{
    // The title is the one Qt's own dialog shows; a desktop's chooser gets none by itself.
    QFileDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("CommonDialog", "Open"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (filters.contains(m_selectedFilter))
            dialog.selectNameFilter(m_selectedFilter);
    }
    if (!fileName.isEmpty()) {
        const QFileInfo last(fileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else {
        dialog.setDirectory(m_currentFolder);
    }

    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DialogResult::Cancelled;
    m_selectedFilter = dialog.selectedNameFilter();
    fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    if (!openOptions().keepCurrentFolder)
        m_currentFolder = QFileInfo(fileName).absolutePath();
    return DialogResult::Accepted;
}

DialogResult CommonDialog::showPrinter(QWidget* parent, QPrinter& printer)
{
#ifdef Q_OS_WIN
    // Windows' printer dialog needs a printer: without any, Qt's printer writes PDF and the
    // dialog returns at once. The page goes on, so the print is told to have found no printer,
    // as where the dialog could be shown.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return DialogResult::Accepted;
#endif
    const PrinterDialogOptions chosen = printerOptions();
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
        // taking the dialog down waits for that thread. Without printing to a file the box is
        // never offered, so its completer goes before the dialog is shown.
        qDeleteAll(dialog.findChildren<QFileSystemModel*>());
    }

    const bool wholeDocument = chosen.noPageNumbers;
    if (wholeDocument) {
        // A range left in the printer would preselect "Pages from" in the dialog.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        dialog.installEventFilter(new PageChoiceHider(&dialog));
    }
    const QString printerBefore = printer.printerName();
    const QPageSize paperBefore = printer.pageLayout().pageSize();
    const int answer = dialog.exec();
    if (wholeDocument) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
    if (answer != QDialog::Accepted)
        return DialogResult::Cancelled;
    takeChosenPrintersPaper(printer, printerBefore, paperBefore);
    return DialogResult::Accepted;
}

} // namespace sleevium
