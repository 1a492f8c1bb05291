#include "cover/PictureSelection.h"

#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "platform/CommonDialog.h"
#include "platform/PictureLoader.h"

#include <QComboBox>
#include <QString>

namespace sleevium {

const char16_t kPictureFilter[] =
    u"Graphic Files (*.jpg, *.jpeg, *.gif, *.bmp)|*.jpg;*.jpeg;*.gif;*.bmp"
    u"|JPG Files (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif"
    u"|Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*";

namespace {

// Open bands with single-precision bounds, compared with a single-precision ratio.
constexpr float kSquareAbove = 0.96f;
constexpr float kSquareBelow = 1.04f;
constexpr float kBackWithSpineAbove = 1.23f;
constexpr float kBackWithSpineBelow = 1.31f;
constexpr int kFrontUsPosition = 0;
constexpr int kBackWithSpineUsPosition = 1;

// Width over height of the sizer as it stands now; NaN or infinite for an empty picture,
// which lies in no band.
float measuredRatio(const PicSizer& sizer)
{
    return static_cast<float>(sizer.widthCm() / sizer.heightCm());
}

} // namespace

bool selectPicture(CommonDialog& dialog, CoverPreview& preview, PicSizer& sizer, QComboBox& type,
                   QWidget* dialogParent)
{
    dialog.cancelError = true;
    dialog.filter = QString::fromUtf16(kPictureFilter);
    if (dialog.showOpen(dialogParent) != DialogResult::Accepted)
        return false;

    const std::optional<Picture> picture = loadPicture(dialog.fileName);
    if (!picture)
        return false;
    preview.setPicture(*picture);
    sizer.setPicture(preview.picture());

    // Measured twice on purpose: the first switch runs the type selection nested, and the
    // second test reads the sizer again afterwards.
    const float first = measuredRatio(sizer);
    if (first > kSquareAbove && first < kSquareBelow)
        type.setCurrentIndex(kFrontUsPosition);
    const float second = measuredRatio(sizer);
    if (second > kBackWithSpineAbove && second < kBackWithSpineBelow)
        type.setCurrentIndex(kBackWithSpineUsPosition);
    return true;
}

} // namespace sleevium
