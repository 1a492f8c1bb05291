// The start-up yardstick: a bare QMainWindow of a given size, shown at once.
// Usage: bench_bare_window WIDTH HEIGHT
#include <QApplication>
#include <QMainWindow>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    static char name[] = "bare-window";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
    QMainWindow window;
    window.setFixedSize(width, height);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return app.exec();
}
