// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

#include "model/Units.h"

#include <QPageLayout>

#include <string>
#include <vector>

#include <windows.h>

namespace sleevium {

namespace {

// The printer's settings, its defaults changed to the paper and orientation of the page.
std::vector<char> settingsFor(HANDLE printer, std::wstring& name, const QPageLayout& layout)
{
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, printer, name.data(), mode, nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const QPageSize page = layout.pageSize();
    if (page.windowsId() > 0 && page.windowsId() < DMPAPER_USER) {
        mode->dmFields = (mode->dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
        mode->dmPaperSize = short(page.windowsId());
    } else {
        // Tenths of a millimetre.
        const QSizeF mm = page.size(QPageSize::Millimeter);
        mode->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode->dmPaperSize = DMPAPER_USER;
        mode->dmPaperWidth = short(qRound(mm.width() * 10));
        mode->dmPaperLength = short(qRound(mm.height() * 10));
    }
    // The driver checks the changes and merges them into its own settings.
    if (DocumentPropertiesW(nullptr, printer, name.data(), mode, mode,
                            DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
        return {};
    return buffer;
}

} // namespace

LandscapeTurn landscapeTurnOf(const QString& printerName)
{
    if (printerName.isEmpty())
        return LandscapeTurn::Clockwise;
    const std::wstring name = printerName.toStdWString();
    // Degrees the portrait page turns counter-clockwise into landscape: 90 or 270.
    const int degrees =
        DeviceCapabilitiesW(name.c_str(), nullptr, DC_ORIENTATION, nullptr, nullptr);
    return degrees == 90 ? LandscapeTurn::CounterClockwise : LandscapeTurn::Clockwise;
}

bool printersReportTheirPage() { return true; }

std::optional<PrintedPage> printerOwnPage(const QString& printerName, const QPageLayout& layout)
{
    if (printerName.isEmpty())
        return std::nullopt;
    std::wstring name = printerName.toStdWString();
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return std::nullopt;
    const std::vector<char> settings = settingsFor(handle, name, layout);
    ClosePrinter(handle);
    if (settings.empty())
        return std::nullopt;
    HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr,
                       reinterpret_cast<const DEVMODEW*>(settings.data()));
    if (!dc)
        return std::nullopt;
    // In device pixels of the page as the driver lays it out, landscape pages turned already.
    const double dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    const double dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    const int paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int left = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int top = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int printableWidth = GetDeviceCaps(dc, HORZRES);
    const int printableHeight = GetDeviceCaps(dc, VERTRES);
    DeleteDC(dc);
    if (dotsX <= 0 || dotsY <= 0 || paperWidth <= 0 || paperHeight <= 0)
        return std::nullopt;
    const double ptX = kPointsPerInch / dotsX;
    const double ptY = kPointsPerInch / dotsY;
    return PrintedPage{QSizeF(paperWidth * ptX, paperHeight * ptY),
                       QMarginsF(left * ptX, top * ptY, (paperWidth - left - printableWidth) * ptX,
                                 (paperHeight - top - printableHeight) * ptY)};
}

} // namespace sleevium
