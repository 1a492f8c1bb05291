// SPDX-License-Identifier: GPL-3.0-or-later
#include "cover/CoverEditing.h"

#include "cover/CoverPreview.h"
#include "model/NumberRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <optional>

namespace sleevium {

namespace {

constexpr double kLandscapeAbove = 14;
constexpr double kSizeLimit = 30;
const QString kSizeLimitText = QStringLiteral("30");

// The table index of the type selected in the drop-down; nothing while none is selected
// (an empty list, before start-up fills it).
std::optional<int> currentTableIndex(const QComboBox* type)
{
    const int position = type->currentIndex();
    if (position < 0)
        return std::nullopt;
    return CoverTypeList::tableIndexOf(position);
}

} // namespace

CoverEditing::CoverEditing(CoverGeometryTable& table, CoverSlotControls cover1,
                           CoverSlotControls cover2, QCheckBox* landscape, QChar decimalSeparator)
    : m_table(table)
    , m_slots{Slot{cover1, GeometryArray::Cover1X, GeometryArray::Cover1Y,
                   GeometryArray::Cover1Width, GeometryArray::Cover1Height},
              Slot{cover2, GeometryArray::Cover2X, GeometryArray::Cover2Y,
                   GeometryArray::Cover2Width, GeometryArray::Cover2Height}}
    , m_landscape(landscape)
    , m_separator(decimalSeparator)
{
}

void CoverEditing::typeSelection(CoverSlot slot)
{
    Slot& s = state(slot);
    const CoverSlotControls& c = s.controls;
    const std::optional<int> index = currentTableIndex(c.type);
    if (!index)
        return;
    const int i = *index;

    s.curSizeH = m_table.entry(s.h, i);
    s.curSizeV = m_table.entry(s.v, i);

    // Each assignment may run that box's edit nested, which writes into the entry.
    c.x->setText(m_table.entry(s.x, i).toText(m_separator));
    c.y->setText(m_table.entry(s.y, i).toText(m_separator));

    // A text that is no number counts as 0 here; the size edit that follows clears it.
    const double h = s.curSizeH.value(m_separator).value_or(0);
    const double v = s.curSizeV.value(m_separator).value_or(0);
    if (slot == CoverSlot::Cover1)
        m_landscape->setChecked(h > kLandscapeAbove);

    c.preview->setWidthCm(static_cast<float>(h / 2));
    c.preview->setHeightCm(static_cast<float>(v / 2));

    // The size boxes come last so that their edits have the final word on the preview.
    c.h->setText(s.curSizeH.toText(m_separator));
    c.v->setText(s.curSizeV.toText(m_separator));
}

void CoverEditing::positionEditX(CoverSlot slot)
{
    positionEdit(slot, state(slot).controls.x, state(slot).x);
}

void CoverEditing::positionEditY(CoverSlot slot)
{
    positionEdit(slot, state(slot).controls.y, state(slot).y);
}

void CoverEditing::sizeEditH(CoverSlot slot)
{
    sizeEdit(slot, state(slot).controls.h, state(slot).h, Dimension::Width);
}

void CoverEditing::sizeEditV(CoverSlot slot)
{
    sizeEdit(slot, state(slot).controls.v, state(slot).v, Dimension::Height);
}

void CoverEditing::positionEdit(CoverSlot slot, QLineEdit* box, GeometryArray array)
{
    if (!isWholeTextNumber(box->text(), m_separator))
        box->setText(QString());
    storeText(slot, array, box->text());
}

void CoverEditing::sizeEdit(CoverSlot slot, QLineEdit* box, GeometryArray array,
                            Dimension dimension)
{
    if (!isWholeTextNumber(box->text(), m_separator))
        box->setText(QString());
    // The limit reads the leading number with the point, whatever the user's separator.
    if (leadingNumberWithPoint(box->text()) > kSizeLimit)
        box->setText(kSizeLimitText);

    const QString text = box->text();
    const double size = text.isEmpty() ? 0 : wholeTextValue(text, m_separator).value_or(0);
    CoverPreview* preview = state(slot).controls.preview;
    if (dimension == Dimension::Width)
        preview->setWidthCm(static_cast<float>(size / 2));
    else
        preview->setHeightCm(static_cast<float>(size / 2));

    storeText(slot, array, box->text());
}

void CoverEditing::storeText(CoverSlot slot, GeometryArray array, const QString& text)
{
    if (const std::optional<int> index = currentTableIndex(state(slot).controls.type))
        m_table.entry(array, *index) = GeometryEntry::text(text);
}

} // namespace sleevium
