// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QComboBox;
class QMimeData;
class QWidget;

namespace sleevium {

class CommonDialog;
class CoverPreview;
class PicSizer;
class PictureReader;

// The open-file dialog's file types, described in the user's language.
QString pictureFilter();

// What came of choosing a cover's picture.
struct PictureChoice {
    // Cancelled: the dialog or the wait for the file was cancelled, or the program ended while
    // the file was read.
    enum class Result { Taken, Cancelled, Unreadable };
    Result result = Result::Cancelled;
    // The file chosen; for Unreadable, why it gave no picture.
    QString file;
    QString reason;

    bool taken() const { return result == Result::Taken; }
};

// Lets the user choose a cover's picture in the shared open-file dialog, then takes the
// chosen file as takePicture() does. A cancel changes nothing; what was done stays done.
PictureChoice selectPicture(CommonDialog& dialog, PictureReader& reader, CoverPreview& preview,
                            PicSizer& sizer, QComboBox& type, QWidget* dialogParent);

// Loads the picture file into the cover's preview and measures it; the file is read off the
// window's thread by the reader, which may be cancelled (nothing changes then). A square picture
// switches the cover to list position 0, one with the proportions of a US back with spine to
// position 1; the drop-down's own change signal runs the type selection (re-selecting the position
// already shown runs nothing). A file that gives no picture changes nothing: the preview
// keeps its picture, and the choice says why.
PictureChoice takePicture(PictureReader& reader, const QString& path, CoverPreview& preview,
                          PicSizer& sizer, QComboBox& type);

// What the user is told when the chosen file gave no picture; empty otherwise.
QString failureMessage(const PictureChoice& choice);

// The one local file a drag carries, as a file manager offers it; nothing for several files,
// a folder, anything but a regular file, a remote address or plain text.
std::optional<QString> singleDroppedFile(const QMimeData& data);

} // namespace sleevium
