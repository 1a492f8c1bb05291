#pragma once

#include "Picture.h"
#include "PrintService.h"

#include <QString>
#include <functional>
#include <optional>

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

// The value of a numeric text in the user's number format; nothing when not numeric.
using NumericTextParser = std::function<std::optional<double>(const QString&)>;

struct PrintContext {
    CommonDialog& dialog;
    PrintService& service;
    QWidget* dialogParent = nullptr;
    NumericTextParser valueOf;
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

// Each prints on one page as one job. A cancelled printer dialog or a position that is not a
// number ends it at once; nothing reaches the printer then.
PrintOutcome printCover1(PrintContext& context, const CoverPrintInput& cover, bool landscape);
PrintOutcome printCover2(PrintContext& context, const CoverPrintInput& cover, bool landscape);
// Cover 1 then cover 2 on the same page, cover 2 on top where they overlap.
PrintOutcome printBothCovers(PrintContext& context, const CoverPrintInput& cover1,
                             const CoverPrintInput& cover2, bool landscape);

// The message that tells the user why nothing was printed; empty for a print that went out
// and for a cancelled dialog, which say nothing.
QString failureMessage(const PrintOutcome& outcome);

// The dialog flags around the printer dialog.
inline constexpr int kPrinterDialogFlags = 0x8000C;
inline constexpr int kFlagsAfterPrinterDialog = 0x80004;

} // namespace sleevium
