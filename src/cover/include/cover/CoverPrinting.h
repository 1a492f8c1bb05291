// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverTypeList.h"
#include "platform/CommonDialog.h"
#include "platform/Picture.h"
#include "platform/PrintService.h"

#include <QString>

class QWidget;

namespace sleevium {

class CommonDialog;

// What a print button reads from one cover at the moment of the click.
struct CoverPrintInput {
    Picture picture;
    QString xText;
    QString yText;
    // The preview is kept at half the cover's size: the printed size is twice this.
    float previewWidthCm = 0;
    float previewHeightCm = 0;
};

struct PrintContext {
    CommonDialog& dialog;
    PrintService& service;
    QWidget* dialogParent = nullptr;
    // The user's decimal separator, for the position boxes' texts and the page check's lengths.
    QChar decimalSeparator = u'.';
};

enum class PrintResult { Printed, Cancelled, BadPosition, PrinterFailed };
enum class PositionBox { X, Y };

// What became of one print, with what the user is told about a failure.
struct PrintOutcome {
    PrintResult result = PrintResult::Printed;
    // The covers the page was for: 1 to 1, 2 to 2, or 1 to 2 for both.
    int firstCover = 1;
    int lastCover = 1;
    // BadPosition: the cover and its box whose text gives no position; tooLarge when it is
    // a number beyond what the printer takes.
    int badCover = 0;
    PositionBox badBox = PositionBox::X;
    bool tooLarge = false;
    // PrinterFailed: what sending the page came to.
    PrintJobResult job;
};

// Each prints on one page as one job. The print system is asked first whether it answers
// (off the window's thread); one that does not, a cancelled printer dialog or a position that
// is not a number ends it at once, and nothing reaches the printer then. Cover 1 sets the
// page's orientation after the printer dialog, cover 2 and both covers before it. A cover
// that does not lie inside the printable area of the chosen paper is said before the job is
// sent, with "Print Anyway" and "Cancel" (the default); Cancel sends nothing.
PrintOutcome printCover(PrintContext& context, CoverSlot slot, const CoverPrintInput& cover,
                        bool landscape);
// Cover 1 then cover 2 on the same page, cover 2 on top where they overlap.
PrintOutcome printBothCovers(PrintContext& context, const CoverPrintInput& cover1,
                             const CoverPrintInput& cover2, bool landscape);

// The message that tells the user why nothing was printed; empty for a print that went out,
// a cancelled dialog and a job the user cancelled, which say nothing.
QString failureMessage(const PrintOutcome& outcome);

// The dialog flags around the printer dialog (0x8000C, then 0x80004): the printer dialog
// offers no selection, no page range and no print to file; the open dialog that follows
// hides the read-only box, may move the current folder and looks like an explorer.
inline constexpr int kPrinterDialogFlags = PrinterDialogFlag::NoSelection |
                                           PrinterDialogFlag::NoPageNumbers |
                                           PrinterDialogFlag::DisablePrintToFile;
inline constexpr int kFlagsAfterPrinterDialog =
    OpenDialogFlag::HideReadOnly | OpenDialogFlag::Explorer;

} // namespace sleevium
