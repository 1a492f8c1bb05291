// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResetToDefaults.h"

#include "model/CoverGeometryDefaults.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace sleevium {

QString ResetToDefaults::questionText()
{
    return QCoreApplication::translate(
        "ResetToDefaults", "Are you sure you want to reset all settings to the default?");
}

QString ResetToDefaults::noticeText()
{
    return QCoreApplication::translate("ResetToDefaults",
                                       "Sleevium must now exit to reset all settings.");
}

bool ResetToDefaults::run(CoverGeometryTable& table, const QString& caption, QWidget* parent)
{
    QMessageBox question(QMessageBox::NoIcon, caption, questionText(),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() != QMessageBox::Yes)
        return false;

    SettingsStore::storeSkinFile(QStringLiteral("none"));
    CoverGeometryDefaults::resetToDefaults(table);

    QMessageBox notice(QMessageBox::Information, caption, noticeText(), QMessageBox::Ok, parent);
    notice.exec();
    return true;
}

} // namespace sleevium
