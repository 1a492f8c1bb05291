// SPDX-License-Identifier: GPL-3.0-or-later
// Starts as the program does (its translations installed for the language of its environment),
// makes the main window, a question box, Qt's open dialog and the printer dialog, and writes
// what they say as `name=text` lines on the standard output.

#include "app/Translations.h"
#include "app/frm_Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <cstdio>

using namespace sleevium;

namespace {

void say(const char* name, QString text)
{
    text.replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s=%s\n", name, text.toUtf8().constData());
}

template <typename T> T* child(const QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

} // namespace

int main(int, char**)
{
    static char name[] = "sleevium";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sleevium"));
    QApplication::setOrganizationName(QStringLiteral("Sleevium"));
    say("language", Translations::install().name());

    frm_Main window({
        [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); },
        [](const QString&) { return RunningCopy::None; },
        [](const QString&) {},
        [] {},
    });
    if (window.frm_Main_Load() != frm_Main::LoadResult::Show)
        return 1;
    for (const char* button : {"cmd_PrintA", "cmd_PrintAB", "cmd_PrintB"})
        say(button, child<QAbstractButton>(window, button)->text());
    for (const char* label : {"Label10", "Label3"})
        say(label, child<QLabel>(window, label)->text());
    say("settings", child<QMenu>(window, "settings")->title());
    say("mnu_reset", child<QAction>(window, "mnu_reset")->text());
    say("mnu_Exit", child<QAction>(window, "mnu_Exit")->text());
    say("cmb_TypeA", child<QComboBox>(window, "cmb_TypeA")->itemText(1));
    say("ImageA", child<QWidget>(window, "ImageA")->accessibleName());
    say("txtSize1h", child<QLineEdit>(window, "txtSize1h")->text());

    QMessageBox box(QMessageBox::Question, window.windowTitle(), {},
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    say("Yes", box.button(QMessageBox::Yes)->text());
    say("No", box.button(QMessageBox::No)->text());
    say("Cancel", box.button(QMessageBox::Cancel)->text());

    // Qt's own dialog, as the tests drive it.
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    say("lookInLabel", child<QLabel>(files, "lookInLabel")->text());
    say("fileNameLabel", child<QLabel>(files, "fileNameLabel")->text());

    QPrinter printer;
    QPrintDialog print(&printer);
    say("printDialog", print.windowTitle());
    return 0;
}
