// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverTypeList.h"

#include <QCoreApplication>

namespace sleevium {

namespace {

// Position 3 differs between the covers; the rest are shared.
constexpr const char* kNames[CoverTypeList::kEntries] = {
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Front (US)"),
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Back w/Spine (US)"),
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Back w/o Spine (US)"),
    nullptr,
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Front (Eur/Asia)"),
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Back w/Single Spine (Eur/Asia)"),
    QT_TRANSLATE_NOOP("CoverTypeList", "CD Back w/Dual Spines (Eur/Asia)"),
    QT_TRANSLATE_NOOP("CoverTypeList", "User Defined 1"),
    QT_TRANSLATE_NOOP("CoverTypeList", "User Defined 2"),
    QT_TRANSLATE_NOOP("CoverTypeList", "User Defined 3"),
    QT_TRANSLATE_NOOP("CoverTypeList", "User Defined 4"),
    QT_TRANSLATE_NOOP("CoverTypeList", "User Defined 5")};

constexpr const char* kCover1Position3 = QT_TRANSLATE_NOOP("CoverTypeList", "DVD Full Sheet");
constexpr const char* kCover2Position3 = QT_TRANSLATE_NOOP("CoverTypeList", "CD Label");

} // namespace

QStringList CoverTypeList::names(CoverSlot slot)
{
    QStringList names;
    for (const char* name : kNames) {
        if (!name)
            name = slot == CoverSlot::Cover1 ? kCover1Position3 : kCover2Position3;
        names << QCoreApplication::translate("CoverTypeList", name);
    }
    return names;
}

} // namespace sleevium
