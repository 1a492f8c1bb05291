// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up yardstick: a bare QMainWindow of a given size, shown at once.
// Usage: bench_bare_window WIDTH HEIGHT [--menu-bar | --caption | --child]
// With --menu-bar it also has a menu bar like the program's (one menu of two items), built
// as plain Qt builds it; with --caption one line of text in a label; with --child one empty
// widget, which needs no font. All for the record of what they cost, not the goal's
// yardstick: the bare window lays out no text before it is shown, so it never loads a font,
// and has no child, so it makes Qt's accessibility bridge only after its map request.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool menuBar = argc == 4 && std::strcmp(argv[3], "--menu-bar") == 0;
    const bool caption = argc == 4 && std::strcmp(argv[3], "--caption") == 0;
    const bool child = argc == 4 && std::strcmp(argv[3], "--child") == 0;
    if (argc != 3 && !menuBar && !caption && !child)
        return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    static char name[] = "bare-window";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
    QMainWindow window;
    if (caption)
        window.setCentralWidget(new QLabel(QStringLiteral("Print Position")));
    if (child)
        window.setCentralWidget(new QWidget);
    if (menuBar) {
        QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Settings"));
        menu->addAction(QStringLiteral("&Reset to Defaults"));
        menu->addAction(QStringLiteral("E&xit"));
    }
    window.setFixedSize(width, height);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return app.exec();
}
