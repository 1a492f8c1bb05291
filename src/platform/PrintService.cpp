// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintService.h"

#include "JobAcceptance.h"
#include "PlatformLog.h"
#include "PrintSupport.h"
#include "model/Units.h"
#include "platform/PrintableArea.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace sleevium {

namespace {

double pointsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return units::kPointsPerInch / (units::kCmPerInch * units::kMmPerCm);
    case QPageLayout::Point:
        return 1;
    case QPageLayout::Inch:
        return units::kPointsPerInch;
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
    case PrintJobResult::Status::Unavailable:
        return "printing is unavailable:";
    }
    return "";
}

} // namespace

// The printer is made on first use: asking the print system for printers can take a while
// and is not needed until the first print.
PrintService::PrintService() = default;

PrintService::~PrintService() = default;

void PrintService::PrinterDeleter::operator()(QPrinter* printer) const
{
    // A printer exists only once the module that makes it is loaded.
    PrintSupport::get()->deletePrinter(printer);
}

PrintService::PrinterPointer PrintService::makePrinter()
{
    const PrintSupport* support = PrintSupport::get();
    return PrinterPointer(support ? support->makePrinter() : nullptr);
}

QPrinter* PrintService::printer() const
{
    if (!m_printer)
        m_printer = makePrinter();
    return m_printer.get();
}

void PrintService::setOrientation(PageOrientation orientation)
{
    if (QPrinter* target = printer())
        PrintSupport::get()->pageDevice(target)->setPageOrientation(
            orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
    m_page.orientation = orientation;
}

PageOrientation PrintService::orientation() const
{
    QPrinter* target = printer();
    if (!target)
        return m_page.orientation;
    return PrintSupport::get()->pageDevice(target)->pageLayout().orientation() ==
                   QPageLayout::Landscape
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
    const PrintSupport& support = *PrintSupport::get();
    const QString name = support.printerName(*m_printer);
    const QPageLayout::Orientation orientation =
        support.pageDevice(m_printer.get())->pageLayout().orientation();
    m_printer = makePrinter();
    if (!name.isEmpty())
        support.setPrinterName(*m_printer, name);
    support.pageDevice(m_printer.get())->setPageOrientation(orientation);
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
    QString unavailable;
    const PrintSupport* support = PrintSupport::get(&unavailable);
    if (!support)
        return {Status::Unavailable, {}, unavailable};
    QPrinter& target = *printer();
    QPagedPaintDevice& device = *support->pageDevice(&target);

    // Full page, then our own offset by the printer's hardware margins in floating point:
    // Qt's own page margins would round the origin to whole points.
    support->setFullPage(target, true);
    const QPageLayout layout = device.pageLayout();
    // Converted here: QPageLayout::setUnits() would round them to a hundredth of its unit.
    const double cmPerUnit = units::cmFromPoints(pointsPerUnit(layout.units()));
    // Qt reports the paper's margins whatever the orientation; a landscape page is turned
    // onto the paper, and its printable corner with it.
    QMarginsF margins = layout.minimumMargins();
    const bool native = support->printsToPrintSystem(target);
    if (layout.orientation() == QPageLayout::Landscape && native)
        margins = landscapeMargins(margins, landscapeTurnOf(support->printerName(target)));

    // Without a print system Qt falls back to PDF output with no file: no printer at all.
    const QString queue = native ? support->printerName(target) : QString();
    QPainter painter;
    if (!painter.begin(&device)) {
        replacePrinter();
        return {queue.isEmpty() ? Status::NoPrinter : Status::NotStarted, queue, {}};
    }
    const double dotsPerCm = units::dotsPerCm(support->resolution(target));
    const QPointF origin(margins.left() * cmPerUnit * dotsPerCm,
                         margins.top() * cmPerUnit * dotsPerCm);
    // Qt hands the job to the print system at the end and ignores its answer.
    JobAcceptance acceptance(queue);
    if (m_sending)
        m_sending(page);
    renderPage(page, painter, origin, dotsPerCm, dotsPerCm);
    acceptance.handOverStarts();
    const bool ended = painter.end();
    if (!ended)
        return {Status::NotStarted, queue, {}};
    if (QString refusal = acceptance.refusal(); !refusal.isEmpty())
        return {Status::Refused, queue, std::move(refusal)};
    return {Status::Sent, queue, {}};
}

} // namespace sleevium
