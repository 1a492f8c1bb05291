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
    : table_(table)
    , slots_{Slot{cover1, GeometryArray::CDX_A, GeometryArray::CDY_A, GeometryArray::Size1h,
                  GeometryArray::Size1v},
             Slot{cover2, GeometryArray::CDX_B, GeometryArray::CDY_B, GeometryArray::Size2h,
                  GeometryArray::Size2v}}
    , landscape_(landscape)
    , separator_(decimalSeparator)
{
}

double CoverEditing::asNumber(const GeometryEntry& entry) const
{
    if (entry.holdsNumber())
        return entry.asNumber();
    // A text that is no number counts as 0 here; the size edit that follows clears it.
    if (entry.holdsText())
        return numbers::valueOfNumericText(entry.asText(), separator_).value_or(0);
    return 0;
}

void CoverEditing::typeSelection(CoverSlot slot)
{
    Slot& s = state(slot);
    const CoverSlotControls& c = s.controls;
    const std::optional<int> index = currentTableIndex(c.type);
    if (!index)
        return;
    const int i = *index;

    s.curSizeH = table_.entry(s.h, i);
    s.curSizeV = table_.entry(s.v, i);

    // Each assignment may run that box's edit nested, which writes into the entry.
    c.x->setText(table_.entry(s.x, i).toText(separator_));
    c.y->setText(table_.entry(s.y, i).toText(separator_));

    const double h = asNumber(s.curSizeH);
    const double v = asNumber(s.curSizeV);
    if (slot == CoverSlot::Cover1)
        landscape_->setChecked(h > kLandscapeAbove);

    c.preview->setWidthCm(static_cast<float>(h / 2));
    c.preview->setHeightCm(static_cast<float>(v / 2));

    // The size boxes come last so that their edits have the final word on the preview.
    c.h->setText(s.curSizeH.toText(separator_));
    c.v->setText(s.curSizeV.toText(separator_));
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
    if (!numbers::isNumericText(box->text(), separator_))
        box->setText(QString());
    storeText(slot, array, box->text());
}

void CoverEditing::sizeEdit(CoverSlot slot, QLineEdit* box, GeometryArray array,
                            Dimension dimension)
{
    if (!numbers::isNumericText(box->text(), separator_))
        box->setText(QString());
    // The limit reads the leading number with the point, whatever the user's separator.
    if (numbers::numericValue(box->text()) > kSizeLimit)
        box->setText(kSizeLimitText);

    const QString text = box->text();
    const double size =
        text.isEmpty() ? 0 : numbers::valueOfNumericText(text, separator_).value_or(0);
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
        table_.entry(array, *index) = GeometryEntry::text(text);
}

} // namespace sleevium
