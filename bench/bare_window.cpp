// The start-up yardstick: a bare QMainWindow of a given size, shown at once.
// Usage: bench_bare_window WIDTH HEIGHT [--menu-bar]
// With --menu-bar it also has a menu bar like the program's (one menu of two items), built
// as plain Qt builds it: for the record of what a menu bar costs, not the goal's yardstick.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--menu-bar") == 0))
        return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    static char name[] = "bare-window";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
    QMainWindow window;
    if (argc == 4) {
        QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Settings"));
        menu->addAction(QStringLiteral("&Reset to Defaults"));
        menu->addAction(QStringLiteral("E&xit"));
    }
    window.setFixedSize(width, height);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return app.exec();
}
