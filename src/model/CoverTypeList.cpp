// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverTypeList.h"

namespace sleevium {

namespace {

QStringList namesWith(const QString& atPosition3)
{
    return {QStringLiteral("CD Front (US)"),
            QStringLiteral("CD Back w/Spine (US)"),
            QStringLiteral("CD Back w/o Spine (US)"),
            atPosition3,
            QStringLiteral("CD Front (Eur/Asia)"),
            QStringLiteral("CD Back w/Single Spine (Eur/Asia)"),
            QStringLiteral("CD Back w/Dual Spines (Eur/Asia)"),
            QStringLiteral("User Defined 1"),
            QStringLiteral("User Defined 2"),
            QStringLiteral("User Defined 3"),
            QStringLiteral("User Defined 4"),
            QStringLiteral("User Defined 5")};
}

} // namespace

const QStringList& CoverTypeList::names(CoverSlot slot)
{
    static const QStringList cover1 = namesWith(QStringLiteral("DVD Full Sheet"));
    static const QStringList cover2 = namesWith(QStringLiteral("CD Label"));
    return slot == CoverSlot::Cover1 ? cover1 : cover2;
}

} // namespace sleevium
