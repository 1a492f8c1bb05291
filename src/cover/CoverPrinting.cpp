// SPDX-License-Identifier: GPL-3.0-or-later
#include "cover/CoverPrinting.h"

#include "CoverLog.h"

#include "platform/CommonDialog.h"
#include "platform/PrintService.h"

#include "model/NumberRules.h"
#include "model/PageCheck.h"
#include "model/Units.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <vector>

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
    service.setOrientation(landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
}

// The printer dialog. It edits the print service's own printer, so the page goes to the
// queue chosen in it without making that the system's default printer.
bool choosePrinter(PrintContext& context)
{
    CommonDialog& dialog = context.dialog;
    dialog.flags = kPrinterDialogFlags;
    if (dialog.showPrinter(context.dialogParent, *context.service.printer()) ==
            DialogResult::Cancelled &&
        dialog.cancelError)
        return false;
    dialog.flags = kFlagsAfterPrinterDialog;
    return true;
}

// The position a text gives, in single precision; nothing when it gives none, and then
// tooLarge tells a number beyond single precision from a text that is no number.
std::optional<float> positionOf(PrintContext& context, const QString& text, bool& tooLarge)
{
    const std::optional<double> value = wholeTextValue(text, context.decimalSeparator);
    tooLarge = value.has_value();
    return toSingle(value);
}

// The picture stretched into its rectangle and a frame on its edges; false with the box that
// gives no position noted in the outcome.
bool drawCover(PrintContext& context, const CoverPrintInput& cover, int number,
               PrintOutcome& outcome)
{
    const auto fail = [&](PositionBox box, bool tooLarge) {
        qCInfo(lcCover).noquote() << "cover" << number << "not printed: its position"
                                  << (box == PositionBox::X ? "X" : "Y")
                                  << (tooLarge ? "is too large:" : "is not a number:")
                                  << (box == PositionBox::X ? cover.xText : cover.yText);
        outcome.result = PrintResult::BadPosition;
        outcome.badCover = number;
        outcome.badBox = box;
        outcome.tooLarge = tooLarge;
        return false;
    };
    bool tooLarge = false;
    const std::optional<float> x = positionOf(context, cover.xText, tooLarge);
    if (!x)
        return fail(PositionBox::X, tooLarge);
    const std::optional<float> y = positionOf(context, cover.yText, tooLarge);
    if (!y)
        return fail(PositionBox::Y, tooLarge);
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

// The covers' rectangles as the page holds them, cover by cover from the first.
std::vector<CoverOnPage> coversOn(const RecordedPage& page, int firstCover)
{
    std::vector<CoverOnPage> covers;
    for (const PageStep& step : page.steps) {
        if (const auto* picture = std::get_if<PictureStep>(&step))
            covers.push_back({firstCover + int(covers.size()), picture->x, picture->y,
                              picture->width, picture->height});
    }
    return covers;
}

// Whether the page goes out: at once when every cover lies inside the printable area of the
// chosen paper, else as the user answers the warning that says which does not.
bool coversFitOrPrintAnyway(PrintContext& context, const PrintedPage& page, int firstCover)
{
    const std::vector<CoverOnPage> placed = coversOn(context.service.page(), firstCover);
    const QSizeF area = page.printableAreaPt().size();
    const std::vector<CoverOverrun> overruns = coversPastPrintableArea(
        QSizeF(cmFromPoints(area.width()), cmFromPoints(area.height())), placed);
    if (overruns.empty())
        return true;
    QPrinter& printer = *context.service.printer();
    const QString warning = pageCheckWarning(overruns, printer.pageLayout().pageSize().name(),
                                             printer.printerName(), context.decimalSeparator);
    qCInfo(lcCover).noquote() << "page check:" << warning;
    QMessageBox box(QMessageBox::Warning, context.service.questionCaption(), warning,
                    QMessageBox::NoButton, context.dialogParent);
    QPushButton* printAnyway = box.addButton(
        QCoreApplication::translate("CoverPrinting", "Print Anyway"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == printAnyway;
}

PrintResult resultOf(const PrintJobResult& job)
{
    if (job)
        return PrintResult::Printed;
    return job.status == PrintJobResult::Status::Cancelled ? PrintResult::Cancelled
                                                           : PrintResult::PrinterFailed;
}

PrintOutcome finish(PrintService& service, PrintOutcome outcome)
{
    outcome.job = service.endDocument();
    outcome.result = resultOf(outcome.job);
    return outcome;
}

// Sends the page when its covers fit or the user prints anyway; a cancelled page is dropped.
PrintOutcome finishChecked(PrintContext& context, const PrintedPage& page, PrintOutcome outcome)
{
    if (!coversFitOrPrintAnyway(context, page, outcome.firstCover)) {
        context.service.discardPage();
        outcome.result = PrintResult::Cancelled;
        return outcome;
    }
    return finish(context.service, outcome);
}

PrintOutcome outcomeFor(int firstCover, int lastCover)
{
    PrintOutcome outcome;
    outcome.firstCover = firstCover;
    outcome.lastCover = lastCover;
    return outcome;
}

// Cover 1 sets the orientation after the printer dialog; cover 2 and both covers before it,
// so for them the dialog opens with the page already turned.
enum class Orient { BeforeDialog, AfterDialog };

// Everything up to the drawing: Printed, with the chosen printer's page in `page`, when the
// page is ready to be drawn; else what ended the print (a cancelled printer dialog, a print
// system that does not answer).
PrintOutcome preparePage(PrintContext& context, bool landscape, Orient when, PrintOutcome outcome,
                         PrintedPage& page)
{
    PrintService& service = context.service;
    // Asked off the window's thread before the printer is first used: making it and showing
    // its dialog ask the print system on the window's thread.
    if (PrintJobResult check = service.checkPrintSystem(); !check) {
        outcome.result = PrintResult::PrinterFailed;
        outcome.job = std::move(check);
        return outcome;
    }
    context.dialog.cancelError = true;
    // A page left unfinished by an earlier failed print never goes out with this one.
    service.discardPage();
    if (when == Orient::BeforeDialog)
        setOrientation(service, landscape);
    if (!choosePrinter(context)) {
        outcome.result = PrintResult::Cancelled;
        return outcome;
    }
    if (when == Orient::AfterDialog)
        setOrientation(service, landscape);
    // The page the chosen printer prints, its size and printable area: what the covers are
    // placed on and checked against.
    PrintJobResult failure;
    if (const std::optional<PrintedPage> chosen = service.chosenPage(&failure)) {
        page = *chosen;
    } else {
        outcome.result = PrintResult::PrinterFailed;
        outcome.job = std::move(failure);
    }
    return outcome;
}

} // namespace

PrintOutcome printCover(PrintContext& context, CoverSlot slot, const CoverPrintInput& cover,
                        bool landscape)
{
    const int number = slot == CoverSlot::Cover1 ? 1 : 2;
    PrintedPage page;
    PrintOutcome outcome = preparePage(
        context, landscape, slot == CoverSlot::Cover1 ? Orient::AfterDialog : Orient::BeforeDialog,
        outcomeFor(number, number), page);
    if (outcome.result != PrintResult::Printed)
        return outcome;
    if (!drawCover(context, cover, number, outcome))
        return outcome;
    return finishChecked(context, page, outcome);
}

PrintOutcome printBothCovers(PrintContext& context, const CoverPrintInput& cover1,
                             const CoverPrintInput& cover2, bool landscape)
{
    PrintedPage page;
    PrintOutcome outcome =
        preparePage(context, landscape, Orient::BeforeDialog, outcomeFor(1, 2), page);
    if (outcome.result != PrintResult::Printed)
        return outcome;
    if (!drawCover(context, cover1, 1, outcome) || !drawCover(context, cover2, 2, outcome))
        return outcome;
    return finishChecked(context, page, outcome);
}

QString failureMessage(const PrintOutcome& outcome)
{
    const bool one = outcome.firstCover == outcome.lastCover;
    // "Cover 1 was not printed: " followed by why, a sentence of its own.
    const auto notPrinted = [&](const QString& why) {
        return one ? QCoreApplication::translate("CoverPrinting", "Cover %1 was not printed: %2")
                         .arg(outcome.firstCover)
                         .arg(why)
                   : QCoreApplication::translate("CoverPrinting",
                                                 "Covers %1 and %2 were not printed: %3")
                         .arg(outcome.firstCover)
                         .arg(outcome.lastCover)
                         .arg(why);
    };
    switch (outcome.result) {
    case PrintResult::Printed:
    case PrintResult::Cancelled:
        return {};
    case PrintResult::BadPosition: {
        const QString box =
            outcome.badBox == PositionBox::X ? QStringLiteral("X") : QStringLiteral("Y");
        if (one)
            return notPrinted(outcome.tooLarge
                                  ? QCoreApplication::translate(
                                        "CoverPrinting", "its print position %1 is too large.")
                                        .arg(box)
                                  : QCoreApplication::translate(
                                        "CoverPrinting", "its print position %1 is not a number.")
                                        .arg(box));
        return notPrinted(
            (outcome.tooLarge
                 ? QCoreApplication::translate("CoverPrinting",
                                               "the print position %1 of cover %2 is too large.")
                 : QCoreApplication::translate(
                       "CoverPrinting", "the print position %1 of cover %2 is not a number."))
                .arg(box)
                .arg(outcome.badCover));
    }
    case PrintResult::PrinterFailed:
        break;
    }
    const PrintJobResult& job = outcome.job;
    switch (job.status) {
    case PrintJobResult::Status::Sent:
    case PrintJobResult::Status::Cancelled:
        return {};
    case PrintJobResult::Status::NotRunning:
        return one ? QCoreApplication::translate(
                         "CoverPrinting",
                         "The print service is not running, so cover %1 was not printed. "
                         "Start the print service (CUPS), then print again.")
                         .arg(outcome.firstCover)
                   : QCoreApplication::translate(
                         "CoverPrinting",
                         "The print service is not running, so covers %1 and %2 were not "
                         "printed. Start the print service (CUPS), then print again.")
                         .arg(outcome.firstCover)
                         .arg(outcome.lastCover);
    case PrintJobResult::Status::NotAnswering:
        return one ? QCoreApplication::translate(
                         "CoverPrinting",
                         "The print service is not answering, so cover %1 was not printed. "
                         "It may be busy or stuck: wait a moment and print again, or "
                         "restart the print service (CUPS).")
                         .arg(outcome.firstCover)
                   : QCoreApplication::translate(
                         "CoverPrinting",
                         "The print service is not answering, so covers %1 and %2 were not "
                         "printed. It may be busy or stuck: wait a moment and print again, "
                         "or restart the print service (CUPS).")
                         .arg(outcome.firstCover)
                         .arg(outcome.lastCover);
    case PrintJobResult::Status::NoPrinter:
        return notPrinted(QCoreApplication::translate(
            "CoverPrinting", "no printer was found. Set up a printer, then print again."));
    case PrintJobResult::Status::NotStarted:
        return notPrinted(
            QCoreApplication::translate(
                "CoverPrinting", "the print job for the printer \"%1\" could not be started.")
                .arg(job.printer));
    case PrintJobResult::Status::Refused: {
        QString said = job.reason.trimmed();
        if (!said.endsWith(u'.'))
            said += u'.';
        QString told =
            notPrinted(QCoreApplication::translate(
                           "CoverPrinting",
                           "the printer \"%1\" did not take the job. The print system said: %2")
                           .arg(job.printer, said));
        if (QString reason = job.queueReason.trimmed();
            !reason.isEmpty() && !said.contains(reason)) {
            if (!reason.endsWith(u'.'))
                reason += u'.';
            told += u' ' + QCoreApplication::translate("CoverPrinting", "The printer's reason: %1")
                               .arg(reason);
        }
        return told;
    }
    }
    return {};
}

} // namespace sleevium
