#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace sleevium {

enum class DialogResult { Accepted, Cancelled };

// The program's shared open-file and printer dialog. Its settings stay between uses, so the
// open dialog starts at the last chosen file and runs with the flags the last printer dialog
// left. A cancelled dialog returns Cancelled (a failure of the caller when CancelError is
// set); nothing throws.
//
// It keeps the program's own current folder, where a Windows dialog would change the
// process's working directory: that would hold a chosen picture's folder open (a USB stick
// could not be unmounted while the program runs).
class CommonDialog {
public:
    // The current folder starts as the process's working directory.
    CommonDialog();

    // Printer dialog flags.
    static constexpr int kNoSelection = 0x4;
    static constexpr int kNoPageNumbers = 0x8;
    static constexpr int kDisablePrintToFile = 0x80000;
    // Open dialog flags.
    static constexpr int kHideReadOnly = 0x4;
    static constexpr int kNoChangeDir = 0x8;
    static constexpr int kExplorer = 0x80000;

    bool CancelError = false;
    int Flags = 0;
    // "description|patterns|description|patterns...", patterns separated by ';'.
    QString Filter;
    QString FileName;
    // Makes the printer chosen in the last confirmed printer dialog the default printer.
    void setPrinterDefault(bool on);
    bool printerDefault() const { return m_printerDefault; }

    DialogResult ShowOpen(QWidget* parent);
    // Lets the user choose a printer and its settings for `printer`.
    DialogResult ShowPrinter(QWidget* parent, QPrinter& printer);

    // The folder of the file chosen last while kNoChangeDir was clear, else the working
    // directory at start-up. The process's own working directory never changes.
    const QString& currentFolder() const { return m_currentFolder; }

    // The printer chosen in the last confirmed printer dialog, empty before any.
    QString chosenPrinterName() const { return m_chosenPrinter; }

    // Filter in Qt's form: "description (pattern pattern)" entries.
    static QStringList qtNameFilters(const QString& filter);

private:
    bool m_printerDefault = false;
    QString m_chosenPrinter;
    QString m_selectedFilter;
    QString m_currentFolder;
};

} // namespace sleevium
