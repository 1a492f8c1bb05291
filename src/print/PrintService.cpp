#include "PrintService.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace sleevium {

namespace {

constexpr double kTwipsPerCm = 1440.0 / 2.54;
constexpr double kMmPerCm = 10.0;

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

bool PrintService::endDocument()
{
    RecordedPage page = m_page;
    page.orientation =
        orientation() == kLandscape ? PageOrientation::Landscape : PageOrientation::Portrait;
    m_page.steps.clear();
    if (page.isEmpty())
        return true;

    applyDefaultPrinter();
    // Full page, then our own offset by the printer's hardware margins in floating point:
    // Qt's own page margins would round the origin to whole points.
    printer().setFullPage(true);
    QPageLayout layout = printer().pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF margins = layout.minimumMargins();

    QPainter painter;
    if (!painter.begin(&printer())) {
        replacePrinter();
        return false;
    }
    const double dotsPerCm = printer().resolution() / 2.54;
    const QPointF origin(margins.left() / kMmPerCm * dotsPerCm,
                         margins.top() / kMmPerCm * dotsPerCm);
    renderPage(page, painter, origin, dotsPerCm, dotsPerCm);
    const bool ended = painter.end();
    m_lastSent = std::move(page);
    return ended;
}

} // namespace sleevium
