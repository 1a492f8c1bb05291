#include "cover/PictureSelection.h"

#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "platform/CommonDialog.h"
#include "platform/PictureLoader.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMimeData>
#include <QString>
#include <QUrl>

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
    return takePicture(dialog.fileName, preview, sizer, type);
}

bool takePicture(const QString& path, CoverPreview& preview, PicSizer& sizer, QComboBox& type)
{
    const std::optional<Picture> picture = loadPicture(path);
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

std::optional<QString> singleDroppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    // isFile() follows links and is false for folders, devices and pipes.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace sleevium
