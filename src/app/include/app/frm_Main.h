// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cover/CoverPrinting.h"
#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"
#include "platform/CommonDialog.h"
#include "platform/PrintService.h"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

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
    // Whether another copy of the program is running now on this settings file.
    std::function<bool(const QString& settingsFile)> anotherCopyRunning;
    // Ends the program at once: no further window events run.
    std::function<void()> endProgram;
};

// The program's only window: two covers side by side, the print buttons and the menu.
class frm_Main : public QMainWindow {
    Q_OBJECT

public:
    explicit frm_Main(MainWindowServices services, QWidget* parent = nullptr);
    ~frm_Main() override;

    enum class LoadResult { Show, EndProgram };
    // The start-up sequence, run once before the window is first shown. EndProgram when
    // another copy runs: nothing is shown and nothing is written then.
    LoadResult frm_Main_Load();

    // The captions' font: "MS Sans Serif", 8.25 points, bold.
    static QFont captionFont();

    // A close asked for by the system (a termination signal): it saves as any close, but with
    // nobody there to read a message, a failed save goes to stderr only.
    void closeUnattended();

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

private:
    void createControls();
    void connectHandlers();
    // The placeholder in both previews and the window icon.
    void setWindowPictures();
    void centreOnScreen();
    QString saveSettings();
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
    // The close has begun, the program has been ended, nobody is there to answer.
    bool m_closing = false;
    bool m_ended = false;
    bool m_unattended = false;
    bool m_centredWithFrame = false;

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
