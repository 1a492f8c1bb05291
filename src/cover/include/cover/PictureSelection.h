#pragma once

class QComboBox;
class QWidget;

namespace sleevium {

class CommonDialog;
class CoverPreview;
class PicSizer;

// The open-file dialog's file types.
extern const char16_t kPictureFilter[];

// Lets the user choose a cover's picture in the shared open-file dialog and shows it in the
// cover's preview. A square picture switches the cover to list position 0, one with the
// proportions of a US back with spine to position 1; the drop-down's own change signal runs
// the type selection (re-selecting the position already shown runs nothing).
// Ends silently on a cancel or a file that is no picture; what was done stays done.
// Returns true when the picture was taken into the preview.
bool selectPicture(CommonDialog& dialog, CoverPreview& preview, PicSizer& sizer, QComboBox& type,
                   QWidget* dialogParent);

} // namespace sleevium
