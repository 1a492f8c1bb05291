// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cover/CoverPrinting.h"
#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"
#include "platform/CommonDialog.h"
#include "platform/PictureReader.h"
#include "platform/PrintService.h"
#include "platform/SingleCopyGuard.h"
#include "settings/SettingsFile.h"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;

namespace sleevium {

class CoverEditing;
class CoverPreview;
class PicSizer;

// What the window needs from the process around it. The program passes the real ones;
// tests pass a folder of their own, no lock and an end that only records.
struct MainWindowServices {
    // The folder the data folder goes into; empty when the platform gives none.
    std::function<QString()> commonDocumentsFolder;
    // Which other copy of the program, if any, runs now on this settings file.
    std::function<RunningCopy(const QString& settingsFile)> runningCopy;
    // Asks this user's copy that runs on the settings file to bring its window back.
    std::function<void(const QString& settingsFile)> recallRunningCopy;
    // Ends the program at once: no further window events run.
    std::function<void()> endProgram;
    // How long the read of a picture may make no progress before a box offers Cancel.
    int stalledReadMs = PictureReader::kDefaultStallMs;
};

// The program's only window: two covers side by side, the print buttons and the menu.
class frm_Main : public QMainWindow {
    Q_OBJECT

public:
    explicit frm_Main(MainWindowServices services, QWidget* parent = nullptr);
    ~frm_Main() override;

    enum class LoadResult { Show, EndProgram };
    // The start-up sequence, run once before the window is first shown. EndProgram when
    // another copy runs: nothing is written then, and nothing is shown but, for a copy of
    // another user's or on another computer, a box that says so. A copy of this user's is asked
    // to bring its window back.
    LoadResult frm_Main_Load();

    // The captions' font: "MS Sans Serif", 8.25 points, bold.
    static QFont captionFont();

    // A close asked for by the system (a termination signal): it saves as any close, but with
    // nobody there to read a message, a failed save goes to stderr only.
    void closeUnattended();

    // The last moment before the program is ended from outside (the display connection broke,
    // memory ran out): saves as an unattended close does, from the geometry table and the
    // dialog's folder alone, touching no widget; the caller ends the program.
    void saveBeforeTheEnd();

    // A later start of the same user's asked for the window: it comes back from the task bar
    // and to the front, focused where the desktop allows it (with the launcher's activation
    // token, where it gave one).
    void bringBack(const QByteArray& activationToken);

    // The data folder found at start-up; empty when there is none.
    const QString& dataFolder() const { return m_dataFolder; }
    CoverGeometryTable& geometryTable() { return m_table; }
    // The print service the print buttons use (its time-outs are settings tests shorten).
    PrintService& printService() { return m_printService; }

protected:
    // QueryUnload: every close saves and ends; it is never refused. A close during a print
    // withdraws what the print system has not taken. A save that fails is told in a message
    // box before the end, unless the close is unattended. The end of a
    // desktop session arrives here too: Qt closes the windows when the session manager says
    // the session ends (Die on X11), not at its earlier save requests, which a checkpoint
    // sends as well.
    void closeEvent(QCloseEvent* event) override;
    // The frame's size is known only once the window manager has framed the window.
    void moveEvent(QMoveEvent* event) override;
    // Once the window is first shown: the warning that nothing can be saved, if it applies.
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    // The placeholder in both previews and the window icon.
    void setWindowPictures();
    void centreOnScreen();
    // The close's saves, asked again while the user answers Retry, then the end.
    void saveAndEnd();
    // Stores "Path" and writes the settings file, each not done yet; each failure gives one
    // line on stderr and a sentence for the user.
    QStringList saveSettings();
    bool storePathSetting(QStringList& told);
    bool writeSettingsFile(QStringList& told);
    // Whether the settings file may be written over: asked when something else changed it
    // since the start (kept as it is, unasked, at an unattended end).
    bool mayOverwriteSettingsFile(const SettingsFile& file);
    // The stderr line of a file kept because something else changed it.
    void sayFileKept() const;
    // Retry or Close for a failed save; true for Retry.
    bool askRetry(const QString& failure);
    void tellStartWarning();
    // Another user's copy (or one on another computer) holds the settings file.
    void tellCopyElsewhere(const QString& settingsFile);
    void endNow();
    // Shows a failure to the user in a message box; nothing for an empty text.
    void tell(const QString& failure);
    // One print at a time, and none while a dialog is open.
    bool printOrDialogUnderWay() const;
    CoverPrintInput printInputOf(CoverPreview* preview, QLineEdit* x, QLineEdit* y) const;
    PrintContext printContext();

    // One handler per control event.
    void cmb_TypeA_Click();
    void cmb_TypeB_Click();
    void txtSize1h_Change();
    void txtSize1v_Change();
    void txt_CDX_A_Change();
    void txt_CDY_A_Change();
    void txtSize2h_Change();
    void txtSize2v_Change();
    void txt_CDX_B_Change();
    void txt_CDY_B_Change();
    void ImageA_Click();
    void ImageB_Click();
    void ImageA_DragDrop(const QString& path);
    void ImageB_DragDrop(const QString& path);
    void cmd_PrintA_Click();
    void cmd_PrintB_Click();
    void cmd_PrintAB_Click();
    void mnu_reset_Click();
    void mnu_Exit_Click();

    MainWindowServices m_services;
    QString m_dataFolder;
    QChar m_decimalSeparator;
    CoverGeometryTable m_table;
    std::unique_ptr<CoverEditing> m_editing;
    CommonDialog cd_OpenPrint;
    PrintService m_printService;
    PictureReader m_pictureReader;
    // The table and the settings file as start-up left them: what changed since.
    CoverGeometryTable m_tableAtStart;
    SettingsFile::DiskState m_fileAtStart;
    // Why nothing can be saved, found at start-up and told once the window shows.
    QString m_startWarning;
    // The close has begun, the program has been ended, nobody is there to answer.
    bool m_closing = false;
    bool m_ended = false;
    bool m_unattended = false;
    bool m_centredWithFrame = false;
    bool m_shownOnce = false;
    // The close asks whether to write over a file something else changed.
    bool m_askingOverwrite = false;
    std::optional<bool> m_overwrite;
    // What the close has saved so far: a Retry does only the rest.
    bool m_storeSaved = false;
    bool m_fileSaved = false;

    QComboBox* cmb_TypeA = nullptr;
    QComboBox* cmb_TypeB = nullptr;
    CoverPreview* ImageA = nullptr;
    CoverPreview* ImageB = nullptr;
    QShortcut* key_ImageA = nullptr;
    QShortcut* key_ImageB = nullptr;
    QLineEdit* txtSize1h = nullptr;
    QLineEdit* txtSize1v = nullptr;
    QLineEdit* txt_CDX_A = nullptr;
    QLineEdit* txt_CDY_A = nullptr;
    QLineEdit* txtSize2h = nullptr;
    QLineEdit* txtSize2v = nullptr;
    QLineEdit* txt_CDX_B = nullptr;
    QLineEdit* txt_CDY_B = nullptr;
    QPushButton* cmd_PrintA = nullptr;
    QPushButton* cmd_PrintAB = nullptr;
    QPushButton* cmd_PrintB = nullptr;
    QCheckBox* chk_landscape1 = nullptr;
    PicSizer* m_picSizer = nullptr;
    QMenu* settings = nullptr;
    QAction* mnu_reset = nullptr;
    QAction* mnu_Exit = nullptr;
};

} // namespace sleevium
