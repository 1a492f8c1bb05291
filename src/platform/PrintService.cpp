// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintService.h"

#include "JobAcceptance.h"
#include "PlatformLog.h"
#include "model/Units.h"
#include "platform/PrintableArea.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace sleevium {

namespace {

double pointsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return kPointsPerInch / (kCmPerInch * kMmPerCm);
    case QPageLayout::Point:
        return 1;
    case QPageLayout::Inch:
        return kPointsPerInch;
    case QPageLayout::Pica:
        return 12;
    case QPageLayout::Didot:
        return 1.07;
    case QPageLayout::Cicero:
        return 12.84;
    }
    return 1;
}

const char* statusText(PrintJobResult::Status status)
{
    switch (status) {
    case PrintJobResult::Status::Sent:
        return "sent";
    case PrintJobResult::Status::NoPrinter:
        return "no printer";
    case PrintJobResult::Status::NotStarted:
        return "the job could not be started";
    case PrintJobResult::Status::Refused:
        return "the print system refused the job:";
    }
    return "";
}

} // namespace

// The printer is made on first use: asking the print system for printers can take a while
// and is not needed until the first print.
PrintService::PrintService() = default;

PrintService::~PrintService() = default;

std::unique_ptr<QPrinter> PrintService::makePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Sleevium"));
    printer->setCreator(QStringLiteral("Sleevium"));
    return printer;
}

QPrinter* PrintService::printer() const
{
    if (!m_printer)
        m_printer = makePrinter();
    return m_printer.get();
}

void PrintService::setOrientation(PageOrientation orientation)
{
    printer()->setPageOrientation(
        orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_page.orientation = orientation;
}

PageOrientation PrintService::orientation() const
{
    return printer()->pageLayout().orientation() == QPageLayout::Landscape
               ? PageOrientation::Landscape
               : PageOrientation::Portrait;
}

void PrintService::paintPicture(const Picture& picture, float x, float y, float width, float height)
{
    m_page.steps.push_back(PictureStep{picture, x, y, width, height});
}

void PrintService::line(float x1, float y1, float x2, float y2)
{
    m_currentX = x1;
    m_currentY = y1;
    lineTo(x2, y2);
}

void PrintService::lineTo(float x2, float y2)
{
    const LineStep step{m_currentX, m_currentY, x2, y2};
    m_page.steps.push_back(step);
    m_currentX = step.x2;
    m_currentY = step.y2;
}

void PrintService::discardPage() { m_page.steps.clear(); }

void PrintService::replacePrinter()
{
    // A QPrinter whose job failed to start refuses every later change: start over with its
    // printer and orientation.
    const QString name = m_printer->printerName();
    const QPageLayout::Orientation orientation = m_printer->pageLayout().orientation();
    m_printer = makePrinter();
    if (!name.isEmpty())
        m_printer->setPrinterName(name);
    m_printer->setPageOrientation(orientation);
}

PrintJobResult PrintService::endDocument()
{
    PrintJobResult result = sendPage();
    if (!result)
        qCInfo(lcPlatform).noquote()
            << "page for the printer"
            << (result.printer.isEmpty() ? QStringLiteral("(none)") : result.printer)
            << "not printed:" << statusText(result.status) << result.reason;
    return result;
}

PrintJobResult PrintService::sendPage()
{
    RecordedPage page = m_page;
    page.orientation = orientation();
    m_page.steps.clear();
    if (page.isEmpty())
        return {};
    using Status = PrintJobResult::Status;
    QPrinter& target = *printer();

    // Full page, then our own offset by the printer's hardware margins in floating point:
    // Qt's own page margins would round the origin to whole points.
    target.setFullPage(true);
    // Qt's own margins still move the origin of some engines in full page mode (Windows').
    target.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const QPageLayout layout = target.pageLayout();
    // Converted here: QPageLayout::setUnits() would round them to a hundredth of its unit.
    const double cmPerUnit = cmFromPoints(pointsPerUnit(layout.units()));
    // Qt reports the paper's margins whatever the orientation; a landscape page is turned
    // onto the paper, and its printable corner with it.
    QMarginsF margins = layout.minimumMargins();
    const bool native = target.outputFormat() == QPrinter::NativeFormat;
    if (layout.orientation() == QPageLayout::Landscape && native)
        margins = landscapeMargins(margins, landscapeTurnOf(target.printerName()));

    // Without a print system Qt falls back to PDF output with no file: no printer at all.
    const QString queue = native ? target.printerName() : QString();
    QPainter painter;
    if (!painter.begin(&target)) {
        replacePrinter();
        return {queue.isEmpty() ? Status::NoPrinter : Status::NotStarted, queue, {}};
    }
    const double devicePerCm = dotsPerCm(target.resolution());
    QPointF origin(margins.left() * cmPerUnit * devicePerCm,
                   margins.top() * cmPerUnit * devicePerCm);
    // Where the printer itself tells its printable area for this page and orientation.
    if (const std::optional<QMarginsF> own = printerOwnMarginsCm(target))
        origin = QPointF(own->left() * devicePerCm, own->top() * devicePerCm);
    // Qt hands the job to the print system at the end and ignores its answer.
    JobAcceptance acceptance(queue);
    if (m_sending)
        m_sending(page);
    renderPage(page, painter, origin, devicePerCm, devicePerCm);
    acceptance.handOverStarts();
    const bool ended = painter.end();
    if (!ended)
        return {Status::NotStarted, queue, {}};
    if (QString refusal = acceptance.refusal(); !refusal.isEmpty())
        return {Status::Refused, queue, std::move(refusal)};
    return {Status::Sent, queue, {}};
}

} // namespace sleevium
