// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up yardstick: the program's window made the plain way and shown at once. A main
// window of the program's client size with its menu bar (one menu, two items), two drop-downs
// of the twelve type names, eight line boxes, three buttons, the twelve captions in the label
// font and two previews showing the placeholder decoded at the preview's size. No settings file,
// no single-copy lock, no printing. Built twice: bench_plain_window_cups also links what the
// program prints with, Qt's print support and libcups, and so loads them at start-up.
// Usage: bench_plain_window[_cups] PLACEHOLDER.jpg
#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#ifdef SLEEVIUM_PLAIN_WITH_CUPS
#include <QPrinterInfo>
#include <cups/cups.h>
#endif

namespace {

QRect inPixels(int left, int top, int width, int height, double dpi)
{
    const auto px = [dpi](int twips) { return qRound(twips / 1440.0 * dpi); };
    return {px(left), px(top), px(width), px(height)};
}

class PlainWindow : public QMainWindow {
public:
    explicit PlainWindow(const QString& placeholder)
    {
        auto* client = new QWidget(this);
        const double dpi = logicalDpiX();
        client->setFixedSize(inPixels(0, 0, 13830, 7710, dpi).size());
        setCentralWidget(client);

        const QStringList types = {QStringLiteral("CD Front (US)"),
                                   QStringLiteral("CD Back w/Spine (US)"),
                                   QStringLiteral("CD Back w/o Spine (US)"),
                                   QStringLiteral("DVD Full Sheet"),
                                   QStringLiteral("CD Front (Eur/Asia)"),
                                   QStringLiteral("CD Back w/Single Spine (Eur/Asia)"),
                                   QStringLiteral("CD Back w/Dual Spines (Eur/Asia)"),
                                   QStringLiteral("User Defined 1"),
                                   QStringLiteral("User Defined 2"),
                                   QStringLiteral("User Defined 3"),
                                   QStringLiteral("User Defined 4"),
                                   QStringLiteral("User Defined 5")};
        QImageReader reader(placeholder);
        const QRect preview = inPixels(240, 720, 2265, 2265, dpi);
        reader.setScaledSize(preview.size());
        const QPixmap picture = QPixmap::fromImage(reader.read());
        for (const int left : {240, 8400}) {
            auto* image = new QLabel(client);
            image->setScaledContents(true);
            image->setPixmap(picture);
            image->setGeometry(inPixels(left, 720, 2265, 2265, dpi));
            auto* combo = new QComboBox(client);
            combo->addItems(types);
            combo->setGeometry(inPixels(left, 240, 3015, 315, dpi));
        }
        for (const int left : {1920, 3000, 9960, 11040})
            for (const int top : {6240, 6600})
                (new QLineEdit(client))->setGeometry(inPixels(left, top, 615, 285, dpi));
        (new QPushButton(QStringLiteral("Print Cover 1"), client))
            ->setGeometry(inPixels(1920, 7080, 1305, 435, dpi));
        (new QPushButton(QStringLiteral("Print Cover 1 && 2"), client))
            ->setGeometry(inPixels(6240, 7080, 1425, 435, dpi));
        (new QPushButton(QStringLiteral("Print Cover 2"), client))
            ->setGeometry(inPixels(9960, 7080, 1425, 435, dpi));

        QFont font(QStringLiteral("MS Sans Serif"));
        QFont::insertSubstitutions(font.family(), {QStringLiteral("DejaVu Sans Condensed"),
                                                   QStringLiteral("DejaVu Sans")});
        font.setPointSizeF(8.25);
        font.setBold(true);
        struct Caption {
            const char* text;
            int left, top, width;
        };
        for (const int offset : {0, 8040}) {
            for (const Caption& c :
                 {Caption{"Size (cm)", 360, 6240, 855}, Caption{"H:", 1680, 6240, 255},
                  Caption{"V:", 2760, 6240, 255}, Caption{"Print Position", 360, 6600, 1455},
                  Caption{"X:", 1680, 6600, 255}, Caption{"Y:", 2760, 6600, 255}}) {
                auto* label = new QLabel(QLatin1String(c.text), client);
                label->setFont(font);
                label->setGeometry(inPixels(c.left + offset, c.top, c.width, 255, dpi));
            }
        }

        QMenu* menu = menuBar()->addMenu(QStringLiteral("&Settings"));
        menu->addAction(QStringLiteral("&Reset to Defaults"));
        menu->addAction(QStringLiteral("E&xit"));
        setWindowTitle(QStringLiteral("plain"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
#ifdef SLEEVIUM_PLAIN_WITH_CUPS
    // Never true: the calls only keep both libraries linked.
    if (argv[1][0] == '\0')
        return cupsUser()[0] + int(QPrinterInfo::availablePrinterNames().size());
#endif
    const QString placeholder = QString::fromLocal8Bit(argv[1]);
    static char name[] = "plain-window";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
    PlainWindow window(placeholder);
    window.show();
    return app.exec();
}
