// SPDX-License-Identifier: GPL-3.0-or-later
#include "cover/PictureSelection.h"

#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "platform/CommonDialog.h"
#include "platform/PictureReader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QString>
#include <QUrl>

namespace sleevium {

QString pictureFilter()
{
    const auto translated = [](const char* text) {
        return QCoreApplication::translate("PictureSelection", text);
    };
    return translated(QT_TRANSLATE_NOOP("PictureSelection", "Graphic Files")) +
           QStringLiteral(" (*.jpg, *.jpeg, *.gif, *.bmp)|*.jpg;*.jpeg;*.gif;*.bmp|") +
           translated(QT_TRANSLATE_NOOP("PictureSelection", "JPG Files")) +
           QStringLiteral(" (*.jpg, *.jpeg)|*.jpg;*.jpeg|") +
           translated(QT_TRANSLATE_NOOP("PictureSelection", "GIF Files")) +
           QStringLiteral(" (*.gif)|*.gif|") +
           translated(QT_TRANSLATE_NOOP("PictureSelection", "Bitmap Files")) +
           QStringLiteral(" (*.bmp)|*.bmp|") +
           translated(QT_TRANSLATE_NOOP("PictureSelection", "All Files")) +
           QStringLiteral(" (*.*)|*.*");
}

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

PictureChoice selectPicture(CommonDialog& dialog, PictureReader& reader, CoverPreview& preview,
                            PicSizer& sizer, QComboBox& type, QWidget* dialogParent)
{
    // A screen reader's press can come while a picture is read: no dialog then, and a drop
    // meanwhile is stopped by the reader itself.
    if (reader.isLoading())
        return {};
    dialog.cancelError = true;
    dialog.filter = pictureFilter();
    if (dialog.showOpen(dialogParent) != DialogResult::Accepted)
        return {};
    return takePicture(reader, dialog.fileName, preview, sizer, type);
}

PictureChoice takePicture(PictureReader& reader, const QString& path, CoverPreview& preview,
                          PicSizer& sizer, QComboBox& type)
{
    using Result = PictureChoice::Result;
    const PictureLoadResult loaded = reader.load(path);
    if (loaded.stopped)
        return {Result::Cancelled, path, {}};
    if (!loaded)
        return {Result::Unreadable, path, loaded.error};
    preview.setPicture(*loaded.picture);
    sizer.setPicture(preview.picture());

    // The type selection that a switch runs leaves the sizer as it is, and the bands do not
    // overlap: one measurement decides.
    const float ratio = measuredRatio(sizer);
    if (ratio > kSquareAbove && ratio < kSquareBelow)
        type.setCurrentIndex(kFrontUsPosition);
    else if (ratio > kBackWithSpineAbove && ratio < kBackWithSpineBelow)
        type.setCurrentIndex(kBackWithSpineUsPosition);
    return {Result::Taken, path, {}};
}

QString failureMessage(const PictureChoice& choice)
{
    if (choice.result != PictureChoice::Result::Unreadable)
        return {};
    QString reason = choice.reason.trimmed();
    if (reason.isEmpty())
        reason =
            QCoreApplication::translate("PictureSelection", "it is no picture Sleevium can read");
    // The loader's reasons read as the end of this sentence; "Unsupported image format" is
    // lowered, an abbreviation such as "GIF" is not.
    if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower())
        reason[0] = reason[0].toLower();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return QCoreApplication::translate(
               "PictureSelection",
               "The picture \"%1\" was not loaded: %2 The cover keeps its picture.")
        .arg(choice.file, reason);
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
