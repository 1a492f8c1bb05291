#include "CommonDialog.h"

#include "PrintService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace sleevium {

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

void CommonDialog::setPrinterDefault(bool on)
{
    m_printerDefault = on;
    if (on && !m_chosenPrinter.isEmpty())
        setDefaultPrinterName(m_chosenPrinter);
}

DialogResult CommonDialog::ShowOpen(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (filters.contains(m_selectedFilter))
            dialog.selectNameFilter(m_selectedFilter);
    }
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else {
        dialog.setDirectory(QDir::currentPath());
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DialogResult::Cancelled;
    m_selectedFilter = dialog.selectedNameFilter();
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    if (!(Flags & kNoChangeDir))
        QDir::setCurrent(QFileInfo(FileName).absolutePath());
    return DialogResult::Accepted;
}

DialogResult CommonDialog::ShowPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    if (!(Flags & kNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(Flags & kNoPageNumbers))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(Flags & kDisablePrintToFile))
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);

    if (dialog.exec() != QDialog::Accepted)
        return DialogResult::Cancelled;
    m_chosenPrinter = printer.printerName();
    if (m_printerDefault)
        setDefaultPrinterName(m_chosenPrinter);
    return DialogResult::Accepted;
}

} // namespace sleevium
