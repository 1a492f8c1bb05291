#include "cover/CoverPrinting.h"

#include "platform/CommonDialog.h"
#include "platform/PrintService.h"

#include "model/NumberRules.h"

#include <cmath>
#include <limits>

namespace sleevium {

namespace {

std::optional<float> toSingle(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(*value);
}

void setOrientation(PrintService& service, bool landscape)
{
    if (landscape)
        service.setOrientation(PageOrientation::Landscape);
    if (!landscape)
        service.setOrientation(PageOrientation::Portrait);
}

// The printer dialog and the default-printer settings around it.
bool choosePrinter(PrintContext& context)
{
    CommonDialog& dialog = context.dialog;
    dialog.flags = kPrinterDialogFlags;
    if (dialog.showPrinter(context.dialogParent, context.service.printer()) ==
            DialogResult::Cancelled &&
        dialog.cancelError)
        return false;
    dialog.flags = kFlagsAfterPrinterDialog;
    dialog.setPrinterDefault(true);
    context.service.setFollowDefaultPrinter(true);
    return true;
}

// The picture stretched into its rectangle and a frame on its edges.
bool drawCover(PrintContext& context, const CoverPrintInput& cover)
{
    const std::optional<float> x =
        toSingle(numbers::wholeTextValue(cover.xText, context.decimalSeparator));
    if (!x)
        return false;
    const std::optional<float> y =
        toSingle(numbers::wholeTextValue(cover.yText, context.decimalSeparator));
    if (!y)
        return false;
    const float w = 2 * cover.previewWidthCm;
    const float h = 2 * cover.previewHeightCm;
    PrintService& service = context.service;
    service.paintPicture(cover.picture, *x, *y, w, h);
    service.line(*x, *y, *x + w, *y);
    service.lineTo(*x + w, *y + h);
    service.lineTo(*x, *y + h);
    service.lineTo(*x, *y);
    return true;
}

PrintResult finish(PrintService& service)
{
    return service.endDocument() ? PrintResult::Printed : PrintResult::PrinterFailed;
}

// Cover 1 sets the orientation after the printer dialog; cover 2 and both covers before it,
// so for them the dialog opens with the page already turned.
enum class Orient { BeforeDialog, AfterDialog };

// Everything up to the drawing; false when the printer dialog was cancelled.
bool preparePage(PrintContext& context, bool landscape, Orient when)
{
    context.dialog.cancelError = true;
    // A page left unfinished by an earlier failed print never goes out with this one.
    context.service.discardPage();
    if (when == Orient::BeforeDialog)
        setOrientation(context.service, landscape);
    if (!choosePrinter(context))
        return false;
    if (when == Orient::AfterDialog)
        setOrientation(context.service, landscape);
    return true;
}

} // namespace

PrintResult printCover1(PrintContext& context, const CoverPrintInput& cover, bool landscape)
{
    if (!preparePage(context, landscape, Orient::AfterDialog))
        return PrintResult::Cancelled;
    if (!drawCover(context, cover))
        return PrintResult::BadPosition;
    return finish(context.service);
}

PrintResult printCover2(PrintContext& context, const CoverPrintInput& cover, bool landscape)
{
    if (!preparePage(context, landscape, Orient::BeforeDialog))
        return PrintResult::Cancelled;
    if (!drawCover(context, cover))
        return PrintResult::BadPosition;
    return finish(context.service);
}

PrintResult printBothCovers(PrintContext& context, const CoverPrintInput& cover1,
                            const CoverPrintInput& cover2, bool landscape)
{
    if (!preparePage(context, landscape, Orient::BeforeDialog))
        return PrintResult::Cancelled;
    if (!drawCover(context, cover1) || !drawCover(context, cover2))
        return PrintResult::BadPosition;
    return finish(context.service);
}

} // namespace sleevium
