#include "app/AppInfo.h"

#include <QApplication>

int main()
{
    static char name[] = "sleevium";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QApplication app(argc, argv);
    return 0;
}
