// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cover/CoverEditing.h"
#include "cover/CoverPreview.h"
#include "model/CoverGeometryDefaults.h"
#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <memory>

namespace sleevium::test {

// The controls of both covers wired the way the main window wires them, on a table
// filled with the defaults. Filling the drop-downs selects position 0 on each.
class EditingRig {
public:
    struct Cover {
        QComboBox* type;
        QLineEdit* x;
        QLineEdit* y;
        QLineEdit* h;
        QLineEdit* v;
        CoverPreview* preview;
    };

    explicit EditingRig(QChar separator = u'.')
    {
        CoverGeometryDefaults::fillUnsetEntries(table, separator);
        one = makeCover();
        two = makeCover();
        landscape = new QCheckBox(&window);
        editing = std::make_unique<CoverEditing>(table, controls(one), controls(two), landscape,
                                                 separator);
        connectCover(one, CoverSlot::Cover1);
        connectCover(two, CoverSlot::Cover2);
        one.type->addItems(CoverTypeList::names(CoverSlot::Cover1));
        two.type->addItems(CoverTypeList::names(CoverSlot::Cover2));
    }

    Cover& cover(CoverSlot slot) { return slot == CoverSlot::Cover1 ? one : two; }

    QWidget window;
    CoverGeometryTable table;
    Cover one{};
    Cover two{};
    QCheckBox* landscape = nullptr;
    std::unique_ptr<CoverEditing> editing;

private:
    Cover makeCover()
    {
        return Cover{new QComboBox(&window), new QLineEdit(&window), new QLineEdit(&window),
                     new QLineEdit(&window), new QLineEdit(&window), new CoverPreview(&window)};
    }

    static CoverSlotControls controls(const Cover& c)
    {
        return CoverSlotControls{c.type, c.x, c.y, c.h, c.v, c.preview};
    }

    void connectCover(const Cover& c, CoverSlot slot)
    {
        CoverEditing* e = editing.get();
        QObject::connect(c.type, &QComboBox::currentIndexChanged, c.type,
                         [e, slot] { e->typeSelection(slot); });
        QObject::connect(c.x, &QLineEdit::textChanged, c.x, [e, slot] { e->positionEditX(slot); });
        QObject::connect(c.y, &QLineEdit::textChanged, c.y, [e, slot] { e->positionEditY(slot); });
        QObject::connect(c.h, &QLineEdit::textChanged, c.h, [e, slot] { e->sizeEditH(slot); });
        QObject::connect(c.v, &QLineEdit::textChanged, c.v, [e, slot] { e->sizeEditV(slot); });
    }
};

} // namespace sleevium::test
