// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDialog.h"

#include "PrintSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace sleevium {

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
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DialogResult::Cancelled;
    m_selectedFilter = dialog.selectedNameFilter();
    fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    if (!openOptions().keepCurrentFolder)
        m_currentFolder = QFileInfo(fileName).absolutePath();
    return DialogResult::Accepted;
}

DialogResult CommonDialog::showPrinter(QWidget* parent, QPrinter& printer)
{
    // A printer is only had from the module that shows its dialog.
    const PrintSupport* support = PrintSupport::get();
    if (!support || !support->execPrinterDialog(printer, parent, printerOptions()))
        return DialogResult::Cancelled;
    return DialogResult::Accepted;
}

} // namespace sleevium
