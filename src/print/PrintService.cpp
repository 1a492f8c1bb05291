#include "PrintService.h"

#include "JobAcceptance.h"
#include "PrintableArea.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace sleevium {

namespace {

constexpr double kTwipsPerCm = 1440.0 / 2.54;
constexpr double kCmPerInch = 2.54;
constexpr double kCmPerPoint = kCmPerInch / 72;

double pointsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return 72 / 25.4;
    case QPageLayout::Point:
        return 1;
    case QPageLayout::Inch:
        return 72;
    case QPageLayout::Pica:
        return 12;
    case QPageLayout::Didot:
        return 1.07;
    case QPageLayout::Cicero:
        return 12.84;
    }
    return 1;
}

QString& chosenDefaultPrinter()
{
    static QString name;
    return name;
}

std::unique_ptr<QPrinter> makePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Sleevium"));
    printer->setCreator(QStringLiteral("Sleevium"));
    return printer;
}

} // namespace

QString defaultPrinterName()
{
    if (!chosenDefaultPrinter().isEmpty())
        return chosenDefaultPrinter();
    return QPrinterInfo::defaultPrinterName();
}

void setDefaultPrinterName(const QString& name) { chosenDefaultPrinter() = name; }

// The printer is made on first use: asking the print system for printers can take a while
// and is not needed until the first print.
PrintService::PrintService() = default;

PrintService::~PrintService() = default;

QPrinter& PrintService::printer() const
{
    if (!m_printer)
        m_printer = makePrinter();
    return *m_printer;
}

void PrintService::setFollowDefaultPrinter(bool follow)
{
    m_followDefault = follow;
    applyDefaultPrinter();
}

void PrintService::applyDefaultPrinter()
{
    if (!m_followDefault)
        return;
    const QString name = defaultPrinterName();
    if (!name.isEmpty() && name != printer().printerName())
        printer().setPrinterName(name);
}

void PrintService::setOrientation(int orientation)
{
    if (orientation == kPortrait) {
        printer().setPageOrientation(QPageLayout::Portrait);
        m_page.orientation = PageOrientation::Portrait;
    } else if (orientation == kLandscape) {
        printer().setPageOrientation(QPageLayout::Landscape);
        m_page.orientation = PageOrientation::Landscape;
    }
}

int PrintService::orientation() const
{
    return printer().pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

float PrintService::toCm(float value) const
{
    if (m_unit == Unit::Centimetre)
        return value;
    return float(double(value) / kTwipsPerCm);
}

void PrintService::paintPicture(const Picture& picture, float x, float y, float width, float height)
{
    m_page.steps.push_back(PictureStep{picture, toCm(x), toCm(y), toCm(width), toCm(height)});
}

void PrintService::line(float x1, float y1, float x2, float y2)
{
    m_currentX = toCm(x1);
    m_currentY = toCm(y1);
    lineTo(x2, y2);
}

void PrintService::lineTo(float x2, float y2)
{
    // The current point is kept in centimetres, so it survives a change of unit.
    const LineStep step{m_currentX, m_currentY, toCm(x2), toCm(y2)};
    m_page.steps.push_back(step);
    m_currentX = step.x2;
    m_currentY = step.y2;
}

void PrintService::discardPage() { m_page.steps.clear(); }

void PrintService::replacePrinter()
{
    // A QPrinter whose job failed to start refuses every later change: start over with its
    // printer and orientation.
    const QString name = printer().printerName();
    const QPageLayout::Orientation orientation = printer().pageLayout().orientation();
    m_printer = makePrinter();
    if (!name.isEmpty())
        printer().setPrinterName(name);
    printer().setPageOrientation(orientation);
}

PrintJobResult PrintService::endDocument()
{
    RecordedPage page = m_page;
    page.orientation =
        orientation() == kLandscape ? PageOrientation::Landscape : PageOrientation::Portrait;
    m_page.steps.clear();
    if (page.isEmpty())
        return {};

    applyDefaultPrinter();
    // Full page, then our own offset by the printer's hardware margins in floating point:
    // Qt's own page margins would round the origin to whole points.
    printer().setFullPage(true);
    const QPageLayout layout = printer().pageLayout();
    // Converted here: QPageLayout::setUnits() would round them to a hundredth of its unit.
    const double cmPerUnit = kCmPerPoint * pointsPerUnit(layout.units());
    // Qt reports the paper's margins whatever the orientation; a landscape page is turned
    // onto the paper, and its printable corner with it.
    QMarginsF margins = layout.minimumMargins();
    if (layout.orientation() == QPageLayout::Landscape &&
        printer().outputFormat() == QPrinter::NativeFormat)
        margins = landscapeMargins(margins, landscapeTurnOf(printer().printerName()));

    // Without a print system Qt falls back to PDF output with no file: no printer at all.
    const QString queue =
        printer().outputFormat() == QPrinter::NativeFormat ? printer().printerName() : QString();
    using Status = PrintJobResult::Status;
    QPainter painter;
    if (!painter.begin(&printer())) {
        replacePrinter();
        return {queue.isEmpty() ? Status::NoPrinter : Status::NotStarted, queue, {}};
    }
    const double dotsPerCm = printer().resolution() / kCmPerInch;
    const QPointF origin(margins.left() * cmPerUnit * dotsPerCm,
                         margins.top() * cmPerUnit * dotsPerCm);
    renderPage(page, painter, origin, dotsPerCm, dotsPerCm);
    // Qt hands the job to the print system at the end and ignores its answer.
    const JobAcceptance acceptance(queue);
    const bool ended = painter.end();
    m_lastSent = std::move(page);
    if (!ended)
        return {Status::NotStarted, queue, {}};
    if (QString refusal = acceptance.refusal(); !refusal.isEmpty())
        return {Status::Refused, queue, std::move(refusal)};
    return {Status::Sent, queue, {}};
}

} // namespace sleevium
