#pragma once

#include "platform/CommonDialog.h"
#include "platform/Picture.h"

#include <QString>

class QWidget;

namespace sleevium {

class CommonDialog;
class PrintService;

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
    // The user's decimal separator, for the position boxes' texts.
    QChar decimalSeparator = u'.';
};

enum class PrintResult { Printed, Cancelled, BadPosition, PrinterFailed };

// Each prints on one page as one job, without any message. A cancelled printer dialog or a
// position that is not a number ends it at once; nothing reaches the printer then.
PrintResult printCover1(PrintContext& context, const CoverPrintInput& cover, bool landscape);
PrintResult printCover2(PrintContext& context, const CoverPrintInput& cover, bool landscape);
// Cover 1 then cover 2 on the same page, cover 2 on top where they overlap.
PrintResult printBothCovers(PrintContext& context, const CoverPrintInput& cover1,
                            const CoverPrintInput& cover2, bool landscape);

// The dialog flags around the printer dialog (0x8000C, then 0x80004): the printer dialog
// offers no selection, no page range and no print to file; the open dialog that follows
// hides the read-only box, may move the current folder and looks like an explorer.
inline constexpr int kPrinterDialogFlags = PrinterDialogFlag::NoSelection |
                                           PrinterDialogFlag::NoPageNumbers |
                                           PrinterDialogFlag::DisablePrintToFile;
inline constexpr int kFlagsAfterPrinterDialog =
    OpenDialogFlag::HideReadOnly | OpenDialogFlag::Explorer;

} // namespace sleevium
