// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace sleevium {

struct PrinterDialogOptions;

// What the print service and the printer dialog need of Qt's print support. It lives in a
// module of its own, loaded the first time printing asks for it: linked with the program,
// Qt's print support library was loaded, and its symbols bound, at every start.
struct PrintSupport {
    // A printer at the print system's full resolution, its documents named for the program.
    QPrinter* (*makePrinter)();
    void (*deletePrinter)(QPrinter* printer);
    // The printer as the paged device that painters and page layouts work on.
    QPagedPaintDevice* (*pageDevice)(QPrinter* printer);
    QString (*printerName)(const QPrinter& printer);
    void (*setPrinterName)(QPrinter& printer, const QString& name);
    // True when pages go to the print system, false when Qt writes them to a PDF file.
    bool (*printsToPrintSystem)(const QPrinter& printer);
    int (*resolution)(const QPrinter& printer);
    void (*setFullPage)(QPrinter& printer, bool fullPage);
    // Qt's printer dialog on printer, offering what options allow; true when accepted.
    bool (*execPrinterDialog)(QPrinter& printer, QWidget* parent,
                              const PrinterDialogOptions& options);

    // Loaded once for the process; null, with why in *error, when it cannot be.
    static const PrintSupport* get(QString* error = nullptr);
};

} // namespace sleevium

// The module's one entry point. Module and program are built and installed together; a
// change of the table above renames it, so that a stale module is refused, not misread.
#define SLEEVIUM_PRINT_SUPPORT_ENTRY sleevium_print_support_v1
