// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace sleevium {

enum class DialogResult { Accepted, Cancelled };

// The bits of the flag word, one set per dialog. Both dialogs read the same word, and a bit
// means something else to each: a cancelled printer dialog leaves 0x8 set ("no page
// numbers"), so the next open dialog keeps the current folder.
namespace PrinterDialogFlag {
inline constexpr int NoSelection = 0x4;
inline constexpr int NoPageNumbers = 0x8;
inline constexpr int DisablePrintToFile = 0x80000;
} // namespace PrinterDialogFlag

namespace OpenDialogFlag {
inline constexpr int HideReadOnly = 0x4;
inline constexpr int KeepCurrentFolder = 0x8;
inline constexpr int Explorer = 0x80000;
} // namespace OpenDialogFlag

// The flag word as each dialog reads it.
struct PrinterDialogOptions {
    bool noSelection = false;
    bool noPageNumbers = false;
    bool printToFileDisabled = false;
};

struct OpenDialogOptions {
    bool hideReadOnly = false;
    bool keepCurrentFolder = false;
    bool explorer = false;
};

// The program's shared open-file and printer dialog. Its settings stay between uses, so the
// open dialog starts at the last chosen file and runs with the flags the last printer dialog
// left. The open dialog is the desktop's own chooser where Qt's platform theme offers one
// (GTK's, the portal's, Windows'), else Qt's. A cancelled dialog returns Cancelled (a
// failure of the caller when cancelError is set); nothing throws.
//
// It keeps the program's own current folder, where a Windows dialog would change the
// process's working directory: that would hold a chosen picture's folder open (a USB stick
// could not be unmounted while the program runs).
class CommonDialog {
public:
    // The current folder starts as the process's working directory.
    CommonDialog();

    // A cancelled dialog is a failure of the call that showed it.
    bool cancelError = false;
    // One word for both dialogs, made of PrinterDialogFlag or OpenDialogFlag bits.
    int flags = 0;
    PrinterDialogOptions printerOptions() const;
    OpenDialogOptions openOptions() const;
    // "description|patterns|description|patterns...", patterns separated by ';'.
    QString filter;
    // The file chosen last in the open dialog, for either cover.
    QString fileName;

    DialogResult showOpen(QWidget* parent);
    // Lets the user choose a printer and its settings for `printer`.
    DialogResult showPrinter(QWidget* parent, QPrinter& printer);

    // The folder of the file chosen last while KeepCurrentFolder was clear, else the start
    // folder. The process's own working directory never changes.
    const QString& currentFolder() const { return m_currentFolder; }
    // Where the open dialog starts while no file was chosen; the working directory unless
    // set.
    void setCurrentFolder(const QString& folder) { m_currentFolder = folder; }

    // Filter in Qt's form: "description (pattern pattern)" entries.
    static QStringList qtNameFilters(const QString& filter);

private:
    QString m_selectedFilter;
    QString m_currentFolder;
};

} // namespace sleevium
