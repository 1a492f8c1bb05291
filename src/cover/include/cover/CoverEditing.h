// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"
#include "model/GeometryEntry.h"

#include <QChar>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace sleevium {

class CoverPreview;

// The controls of one cover that the editing reads and writes.
struct CoverSlotControls {
    QComboBox* type = nullptr;
    QLineEdit* x = nullptr;
    QLineEdit* y = nullptr;
    QLineEdit* h = nullptr;
    QLineEdit* v = nullptr;
    CoverPreview* preview = nullptr;
};

// Keeps each cover's drop-down, boxes and preview in step with the geometry table.
// The window connects the signals: QComboBox::currentIndexChanged runs typeSelection,
// QLineEdit::textChanged runs the box's edit. Setting a box's text from here therefore
// runs that box's edit at once, nested, so every step reads the box's text afresh.
class CoverEditing {
public:
    CoverEditing(CoverGeometryTable& table, CoverSlotControls cover1, CoverSlotControls cover2,
                 QCheckBox* landscape, QChar decimalSeparator);

    // Loads the selected type's stored values into the cover's boxes and sizes its
    // preview; cover 1 also sets the landscape flag.
    void typeSelection(CoverSlot slot);

    // Clears a box that holds no number and stores its text in the current entry.
    void positionEditX(CoverSlot slot);
    void positionEditY(CoverSlot slot);

    // As the position edits, with the limit of 30 and the preview's width or height.
    void sizeEditH(CoverSlot slot);
    void sizeEditV(CoverSlot slot);

    // The h and v entries of the type last selected on the cover, as they were then.
    const GeometryEntry& curSizeH(CoverSlot slot) const { return state(slot).curSizeH; }
    const GeometryEntry& curSizeV(CoverSlot slot) const { return state(slot).curSizeV; }

private:
    struct Slot {
        CoverSlotControls controls;
        GeometryArray x, y, h, v;
        GeometryEntry curSizeH{};
        GeometryEntry curSizeV{};
    };
    enum class Dimension { Width, Height };

    Slot& state(CoverSlot slot) { return m_slots[slot == CoverSlot::Cover1 ? 0 : 1]; }
    const Slot& state(CoverSlot slot) const { return m_slots[slot == CoverSlot::Cover1 ? 0 : 1]; }

    void positionEdit(CoverSlot slot, QLineEdit* box, GeometryArray array);
    void sizeEdit(CoverSlot slot, QLineEdit* box, GeometryArray array, Dimension dimension);
    void storeText(CoverSlot slot, GeometryArray array, const QString& text);

    CoverGeometryTable& m_table;
    std::array<Slot, 2> m_slots;
    QCheckBox* m_landscape;
    QChar m_separator;
};

} // namespace sleevium
