// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_Main.h"

#include "AppLog.h"
#include "FormSurface.h"

#include "app/AppInfo.h"
#include "app/DataFolder.h"
#include "app/DialogStartFolder.h"
#include "app/ResetToDefaults.h"
#include "app/WindowPictures.h"
#include "cover/CoverEditing.h"
#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "cover/PictureSelection.h"
#include "model/CoverGeometryDefaults.h"
#include "model/NumberRules.h"
#include "model/Units.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sleevium {

namespace {

using A = GeometryArray;

// The layout is designed in twips; the screen's logical DPI turns it into pixels so the
// window has the same physical size everywhere.
struct Twips {
    int left, top, width, height;
};

constexpr Twips kClientArea = {0, 0, 13830, 7710};

const QString kCaptionFamily = QStringLiteral("MS Sans Serif");
constexpr double kCaptionPoints = 8.25;

QPointF cmOf(int leftTwips, int topTwips)
{
    return {cmFromTwips(leftTwips), cmFromTwips(topTwips)};
}

// Return and Enter press a focused print button as Space does. The window is no dialog, so
// Qt's own Return handling (auto-default buttons) would not apply; a held key presses once.
class PrintButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QPushButton::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat())
            click();
    }
};

void printError(const QString& line) { std::fprintf(stderr, "sleevium: %s\n", qPrintable(line)); }

// The end of the desktop session reaches the application as a Quit event, before Qt closes
// the windows: from then on nobody is there to answer a message.
class SessionEndWatch : public QObject {
public:
    SessionEndWatch(QObject* parent, bool& unattended)
        : QObject(parent)
        , m_unattended(unattended)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_unattended = true;
        return false;
    }

private:
    bool& m_unattended;
};

QString asSentenceEnd(QString text)
{
    text = text.trimmed();
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

} // namespace

frm_Main::frm_Main(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
    , m_services(std::move(services))
    , m_decimalSeparator(userDecimalSeparator())
    , m_pictureReader(this)
{
    m_pictureReader.setStallMs(m_services.stalledReadMs);
    setObjectName(QStringLiteral("frm_Main"));
    // "MS Sans Serif" is rarely installed outside Windows; a narrow sans keeps the captions
    // inside the boxes laid out for it.
    QFont::insertSubstitutions(
        kCaptionFamily, {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    // The window's default font, which the lists, boxes and buttons use: the same face as the
    // captions, in its regular weight.
    QFont font(kCaptionFamily);
    font.setPointSizeF(kCaptionPoints);
    setFont(font);
    createControls();
    setWindowPictures();
    m_editing = std::make_unique<CoverEditing>(
        m_table, CoverSlotControls{cmb_TypeA, txt_CDX_A, txt_CDY_A, txtSize1h, txtSize1v, ImageA},
        CoverSlotControls{cmb_TypeB, txt_CDX_B, txt_CDY_B, txtSize2h, txtSize2v, ImageB},
        chk_landscape1, m_decimalSeparator);
    connectHandlers();
    new SessionEndWatch(this, m_unattended);
    m_printService.setQuestionOwner(this, AppInfo::title());
}

frm_Main::~frm_Main() = default;

QFont frm_Main::captionFont()
{
    QFont font(kCaptionFamily);
    font.setPointSizeF(kCaptionPoints);
    font.setWeight(QFont::Bold);
    return font;
}

void frm_Main::createControls()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const auto px = [&](const Twips& t) {
        return QRect(qRound(dotsFromTwips(t.left, dpiX)), qRound(dotsFromTwips(t.top, dpiY)),
                     qRound(dotsFromTwips(t.width, dpiX)), qRound(dotsFromTwips(t.height, dpiY)));
    };

    auto* surface = new FormSurface(this);
    surface->setObjectName(QStringLiteral("frm_Main_client"));
    surface->setFixedSize(px(kClientArea).size());
    setCentralWidget(surface);
    // Fixed size: the window always keeps the client area plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const auto place = [&](QWidget* w, const char* name, const Twips& t) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(px(t));
    };

    // The previews come first so that everything created after them lies on top; their
    // placeholder is set once all controls are built.
    const auto makePreview = [&](const char* name, int leftTwips) {
        auto* preview = new CoverPreview(surface);
        preview->setObjectName(QLatin1String(name));
        preview->setOriginCm(cmOf(leftTwips, 720));
        preview->setWidthCm(float(cmFromTwips(kPreviewSideTwips)));
        preview->setHeightCm(float(cmFromTwips(kPreviewSideTwips)));
        preview->setFocusPolicy(Qt::NoFocus);
        return preview;
    };
    ImageA = makePreview("ImageA", 240);
    ImageB = makePreview("ImageB", 8400);

    const auto makeCombo = [&](const char* name, const Twips& t) {
        auto* combo = new QComboBox(surface);
        combo->setEditable(false);
        place(combo, name, t);
        return combo;
    };
    cmb_TypeA = makeCombo("cmb_TypeA", {240, 240, 3015, 315});
    cmb_TypeB = makeCombo("cmb_TypeB", {8400, 240, 3015, 315});

    const auto makeBox = [&](const char* name, const Twips& t) {
        auto* box = new QLineEdit(surface);
        place(box, name, t);
        return box;
    };
    txtSize1h = makeBox("txtSize1h", {1920, 6240, 615, 285});
    txtSize1v = makeBox("txtSize1v", {3000, 6240, 615, 285});
    txt_CDX_A = makeBox("txt_CDX_A", {1920, 6600, 615, 285});
    txt_CDY_A = makeBox("txt_CDY_A", {3000, 6600, 615, 285});
    txtSize2h = makeBox("txtSize2h", {9960, 6240, 615, 285});
    txtSize2v = makeBox("txtSize2v", {11040, 6240, 615, 285});
    txt_CDX_B = makeBox("txt_CDX_B", {9960, 6600, 615, 285});
    txt_CDY_B = makeBox("txt_CDY_B", {11040, 6600, 615, 285});

    const auto makeButton = [&](const char* name, const QString& caption, const Twips& t) {
        auto* button = new PrintButton(caption, surface);
        button->setAutoDefault(false);
        place(button, name, t);
        return button;
    };
    cmd_PrintA = makeButton("cmd_PrintA", tr("Print Cover 1"), {1920, 7080, 1305, 435});
    cmd_PrintAB = makeButton("cmd_PrintAB", tr("Print Cover 1 && 2"), {6240, 7080, 1425, 435});
    cmd_PrintB = makeButton("cmd_PrintB", tr("Print Cover 2"), {9960, 7080, 1425, 435});

    chk_landscape1 = new QCheckBox(surface);
    place(chk_landscape1, "chk_landscape1", {4200, 0, 210, 195});
    chk_landscape1->setChecked(false);
    chk_landscape1->setFocusPolicy(Qt::NoFocus);
    chk_landscape1->hide();

    m_picSizer = new PicSizer(surface);
    place(m_picSizer, "PicSizer", {2760, 1560, 375, 255});

    const QFont labelFont = captionFont();
    QPalette labelPalette;
    labelPalette.setColor(QPalette::WindowText, QColor(255, 255, 128));
    const auto makeLabel = [&](const char* name, const QString& caption, const Twips& t) {
        auto* label = new QLabel(caption, surface);
        label->setFont(labelFont);
        label->setPalette(labelPalette);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(false);
        label->setTextFormat(Qt::PlainText);
        place(label, name, t);
    };
    const QString size = tr("Size (cm)");
    const QString position = tr("Print Position");
    makeLabel("Label10", size, {360, 6240, 855, 255});
    makeLabel("Label11", tr("H:"), {1680, 6240, 255, 255});
    makeLabel("Label12", tr("V:"), {2760, 6240, 255, 255});
    makeLabel("Label3", position, {360, 6600, 1455, 255});
    makeLabel("Label2", tr("X:"), {1680, 6600, 255, 255});
    makeLabel("Label1", tr("Y:"), {2760, 6600, 255, 255});
    makeLabel("Label9", size, {8400, 6240, 855, 255});
    makeLabel("Label8", tr("H:"), {9720, 6240, 255, 255});
    makeLabel("Label7", tr("V:"), {10800, 6240, 255, 255});
    makeLabel("Label4", position, {8400, 6600, 1455, 255});
    makeLabel("Label5", tr("X:"), {9720, 6600, 255, 255});
    makeLabel("Label6", tr("Y:"), {10800, 6600, 255, 255});

    // Later children are drawn on top; the previews stay beneath every other control.
    ImageB->lower();
    ImageA->lower();

    // The captions alone ("H:", "X:") do not say which cover a box belongs to.
    const std::pair<QWidget*, const char*> accessibleNames[] = {
        {cmb_TypeA, QT_TR_NOOP("Cover 1 type")},
        {cmb_TypeB, QT_TR_NOOP("Cover 2 type")},
        {ImageA, QT_TR_NOOP("Cover 1 picture")},
        {ImageB, QT_TR_NOOP("Cover 2 picture")},
        {txtSize1h, QT_TR_NOOP("Cover 1 horizontal size in cm")},
        {txtSize1v, QT_TR_NOOP("Cover 1 vertical size in cm")},
        {txt_CDX_A, QT_TR_NOOP("Cover 1 print position X in cm")},
        {txt_CDY_A, QT_TR_NOOP("Cover 1 print position Y in cm")},
        {txtSize2h, QT_TR_NOOP("Cover 2 horizontal size in cm")},
        {txtSize2v, QT_TR_NOOP("Cover 2 vertical size in cm")},
        {txt_CDX_B, QT_TR_NOOP("Cover 2 print position X in cm")},
        {txt_CDY_B, QT_TR_NOOP("Cover 2 print position Y in cm")},
    };
    for (const auto& [widget, name] : accessibleNames)
        widget->setAccessibleName(tr(name));
    // A screen reader on Linux hears a drop-down's current item as its name.
    cmb_TypeA->setAccessibleDescription(tr("Cover 1 type"));
    cmb_TypeB->setAccessibleDescription(tr("Cover 2 type"));

    QWidget::setTabOrder(cmb_TypeA, cmb_TypeB);
    QWidget::setTabOrder(cmb_TypeB, txtSize1h);
    QWidget::setTabOrder(txtSize1h, txtSize1v);
    QWidget::setTabOrder(txtSize1v, txt_CDX_A);
    QWidget::setTabOrder(txt_CDX_A, txt_CDY_A);
    QWidget::setTabOrder(txt_CDY_A, txtSize2h);
    QWidget::setTabOrder(txtSize2h, txtSize2v);
    QWidget::setTabOrder(txtSize2v, txt_CDX_B);
    QWidget::setTabOrder(txt_CDX_B, txt_CDY_B);
    QWidget::setTabOrder(txt_CDY_B, cmd_PrintA);
    QWidget::setTabOrder(cmd_PrintA, cmd_PrintAB);
    QWidget::setTabOrder(cmd_PrintAB, cmd_PrintB);
    cmb_TypeA->setFocus();

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    settings = bar->addMenu(tr("&Settings"));
    settings->setObjectName(QStringLiteral("settings"));
    mnu_reset = settings->addAction(tr("&Reset to Defaults"));
    mnu_reset->setObjectName(QStringLiteral("mnu_reset"));
    mnu_Exit = settings->addAction(tr("E&xit"));
    mnu_Exit->setObjectName(QStringLiteral("mnu_Exit"));

    // The previews take no focus: window-wide keys choose their pictures.
    const auto pictureKey = [&](CoverPreview* preview, const QKeySequence& key, int cover) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(preview->objectName() + QStringLiteral("_Key"));
        const QString hint = tr("Click, press %1 or drop a picture file here to "
                                "choose the picture of cover %2")
                                 .arg(key.toString(QKeySequence::NativeText))
                                 .arg(cover);
        preview->setToolTip(hint);
        preview->setAccessibleDescription(hint);
        return shortcut;
    };
    key_ImageA = pictureKey(ImageA, QKeySequence(Qt::CTRL | Qt::Key_1), 1);
    key_ImageB = pictureKey(ImageB, QKeySequence(Qt::CTRL | Qt::Key_2), 2);
}

void frm_Main::connectHandlers()
{
    connect(cmb_TypeA, &QComboBox::currentIndexChanged, this, &frm_Main::cmb_TypeA_Click);
    connect(cmb_TypeB, &QComboBox::currentIndexChanged, this, &frm_Main::cmb_TypeB_Click);
    connect(txtSize1h, &QLineEdit::textChanged, this, &frm_Main::txtSize1h_Change);
    connect(txtSize1v, &QLineEdit::textChanged, this, &frm_Main::txtSize1v_Change);
    connect(txt_CDX_A, &QLineEdit::textChanged, this, &frm_Main::txt_CDX_A_Change);
    connect(txt_CDY_A, &QLineEdit::textChanged, this, &frm_Main::txt_CDY_A_Change);
    connect(txtSize2h, &QLineEdit::textChanged, this, &frm_Main::txtSize2h_Change);
    connect(txtSize2v, &QLineEdit::textChanged, this, &frm_Main::txtSize2v_Change);
    connect(txt_CDX_B, &QLineEdit::textChanged, this, &frm_Main::txt_CDX_B_Change);
    connect(txt_CDY_B, &QLineEdit::textChanged, this, &frm_Main::txt_CDY_B_Change);
    connect(ImageA, &CoverPreview::clicked, this, &frm_Main::ImageA_Click);
    connect(ImageB, &CoverPreview::clicked, this, &frm_Main::ImageB_Click);
    connect(key_ImageA, &QShortcut::activated, this, &frm_Main::ImageA_Click);
    connect(key_ImageB, &QShortcut::activated, this, &frm_Main::ImageB_Click);
    connect(ImageA, &CoverPreview::fileDropped, this, &frm_Main::ImageA_DragDrop);
    connect(ImageB, &CoverPreview::fileDropped, this, &frm_Main::ImageB_DragDrop);
    connect(cmd_PrintA, &QPushButton::clicked, this, &frm_Main::cmd_PrintA_Click);
    connect(cmd_PrintB, &QPushButton::clicked, this, &frm_Main::cmd_PrintB_Click);
    connect(cmd_PrintAB, &QPushButton::clicked, this, &frm_Main::cmd_PrintAB_Click);
    // The commands run once the call that chose them has returned: a screen reader's request
    // is answered before the reset's question box, and a menu is closed.
    connect(mnu_reset, &QAction::triggered, this, &frm_Main::mnu_reset_Click, Qt::QueuedConnection);
    connect(mnu_Exit, &QAction::triggered, this, &frm_Main::mnu_Exit_Click, Qt::QueuedConnection);
}

frm_Main::LoadResult frm_Main::frm_Main_Load()
{
    const DataFolder folder = DataFolder::prepare(m_services.commonDocumentsFolder());
    const QString settingsFile = SettingsFile(folder.path).path();
    switch (m_services.runningCopy(settingsFile)) {
    case RunningCopy::OfThisUser:
        if (m_services.recallRunningCopy)
            m_services.recallRunningCopy(settingsFile);
        return LoadResult::EndProgram;
    case RunningCopy::Elsewhere:
        tellCopyElsewhere(settingsFile);
        return LoadResult::EndProgram;
    case RunningCopy::None:
        break;
    }
    m_dataFolder = folder.path;
    QString cannotSave = folder.reason;
    if (!folder.problem.isEmpty()) {
        printError(folder.problem);
    } else if (!m_dataFolder.isEmpty()) {
        const SettingsFile file(m_dataFolder);
        // Only now that no other copy can be saving: what a killed save left behind.
        file.removeLeftovers();
        if (const QString why = file.whyTheFolderCannotBeWritten(); !why.isEmpty()) {
            printError(QStringLiteral("cannot write to %1: %2, the settings will not be saved")
                           .arg(QDir::toNativeSeparators(m_dataFolder), why));
            cannotSave = tr("it cannot be written: %1").arg(why);
        }
    }
    if (!cannotSave.isEmpty()) {
        const QString consequence =
            tr("Positions and sizes changed now will be lost when Sleevium closes.");
        m_startWarning =
            m_dataFolder.isEmpty()
                ? tr("Sleevium cannot save its settings: %1. %2").arg(cannotSave, consequence)
                : tr("Sleevium cannot save its settings in \"%1\": %2 %3")
                      .arg(QDir::toNativeSeparators(m_dataFolder), asSentenceEnd(cannotSave),
                           consequence);
    }
    // The open dialog goes on where the last run left off.
    cd_OpenPrint.setCurrentFolder(dialogStartFolder(
        SettingsStore::storedPath(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::currentPath()));

    centreOnScreen();

    const QString title = AppInfo::title();
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);

    // The lists are filled silently and start with nothing selected, so that selecting
    // position 0 runs each cover's type selection once, while the table is still empty.
    for (const auto& [combo, slot] :
         {std::pair{cmb_TypeA, CoverSlot::Cover1}, std::pair{cmb_TypeB, CoverSlot::Cover2}}) {
        const QSignalBlocker silent(combo);
        combo->addItems(CoverTypeList::names(slot));
        combo->setCurrentIndex(-1);
    }
    cmb_TypeA->setCurrentIndex(0);
    cmb_TypeB->setCurrentIndex(0);

    if (!m_dataFolder.isEmpty())
        SettingsFile(m_dataFolder).read(m_table, m_decimalSeparator, &m_fileAtStart);
    CoverGeometryDefaults::fillUnsetEntries(m_table, m_decimalSeparator);

    constexpr int kFirst = CoverGeometryTable::kFirstIndex;
    const auto show = [&](QLineEdit* box, A array) {
        box->setText(m_table.entry(array, kFirst).toText(m_decimalSeparator));
    };
    show(txtSize1h, A::Cover1Width);
    show(txtSize1v, A::Cover1Height);
    show(txt_CDX_A, A::Cover1X);
    show(txt_CDY_A, A::Cover1Y);
    show(txtSize2h, A::Cover2Width);
    show(txtSize2v, A::Cover2Height);
    show(txt_CDX_B, A::Cover2X);
    show(txt_CDY_B, A::Cover2Y);
    m_tableAtStart = m_table;
    return LoadResult::Show;
}

void frm_Main::tellCopyElsewhere(const QString& settingsFile)
{
    const QString text = tr("Sleevium is already running with the settings file \"%1\" for another "
                            "user or on another computer. Only one copy at a time can keep its "
                            "settings there, so this one ends.")
                             .arg(QDir::toNativeSeparators(settingsFile));
    qCInfo(lcApp).noquote() << "told:" << text;
    QMessageBox box(QMessageBox::Information, AppInfo::title(), text, QMessageBox::Ok);
    box.exec();
}

void frm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Over the window once it is there, and before anything can be edited.
    if (!m_startWarning.isEmpty())
        QTimer::singleShot(0, this, &frm_Main::tellStartWarning);
}

void frm_Main::tellStartWarning()
{
    if (m_closing || m_ended)
        return;
    tell(m_startWarning);
}

void frm_Main::setWindowPictures()
{
    const double dpi = std::max(logicalDpiX(), logicalDpiY());
    const Picture placeholder = placeholderPicture(previewSidePixels(dpi, devicePixelRatioF()));
    ImageA->setPicture(placeholder);
    ImageB->setPicture(placeholder);
    setWindowIcon(programIcon());
}

void frm_Main::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size: client area, menu bar and, where the platform knows it already, the
    // frame. Centred on the whole screen, then kept inside its available area (without
    // panels), the top-left corner first: a window larger than the screen (high scaling on a
    // small screen) keeps its title bar and menu on it and runs off at the right and bottom.
    adjustSize();
    // On Wayland the compositor places every window; a client's position is ignored.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect full = screen->geometry();
    const QRect area = screen->availableGeometry();
    const auto inside = [](int start, int areaStart, int areaLength, int length) {
        return std::max(std::min(start, areaStart + areaLength - length), areaStart);
    };
    const int top = inside(full.top() + (full.height() - outer.height()) / 2, area.top(),
                           area.height(), outer.height());
    const int left = inside(full.left() + (full.width() - outer.width()) / 2, area.left(),
                            area.width(), outer.width());
    move(left, top);
}

void frm_Main::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_centredWithFrame || !windowHandle() || windowHandle()->frameMargins().isNull())
        return;
    m_centredWithFrame = true;
    centreOnScreen();
}

void frm_Main::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_ended || m_closing)
        return;
    m_closing = true;
    // A print being sent is withdrawn, a picture still being read is left to its own thread:
    // the close waits for neither.
    m_printService.cancelSending();
    m_pictureReader.abandon();
    saveAndEnd();
}

void frm_Main::closeUnattended()
{
    m_unattended = true;
    // While a box of the close is up, Qt takes no second close: nobody will answer it.
    if (m_closing) {
        if (m_askingOverwrite)
            sayFileKept();
        return endNow();
    }
    close();
}

void frm_Main::saveBeforeTheEnd()
{
    if (m_ended)
        return;
    m_unattended = true;
    m_closing = true;
    m_pictureReader.abandon();
    saveSettings();
    m_ended = true;
}

void frm_Main::saveAndEnd()
{
    while (true) {
        const QStringList told = saveSettings();
        if (told.isEmpty() || m_unattended || m_ended)
            break;
        QString failure = told.join(u' ');
        if (!(m_table == m_tableAtStart))
            failure += u' ' + tr("The positions and sizes changed since the last start are lost.");
        if (!askRetry(failure))
            break;
    }
    endNow();
}

bool frm_Main::askRetry(const QString& failure)
{
    qCInfo(lcApp).noquote() << "told:" << failure;
    QMessageBox box(QMessageBox::Warning, AppInfo::title(), failure,
                    QMessageBox::Retry | QMessageBox::Close, this);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Close);
    const bool retry = box.exec() == QMessageBox::Retry;
    return retry && !m_ended;
}

QStringList frm_Main::saveSettings()
{
    QStringList told;
    m_storeSaved = m_storeSaved || storePathSetting(told);
    m_fileSaved = m_fileSaved || writeSettingsFile(told);
    return told;
}

bool frm_Main::storePathSetting(QStringList& told)
{
    const SettingsWriteResult stored = SettingsStore::storePath(cd_OpenPrint.currentFolder());
    if (stored.ok)
        return true;
    printError(QStringLiteral("cannot store the working directory setting: %1").arg(stored.error));
    told << tr("The working folder could not be saved in the settings store: %1")
                .arg(asSentenceEnd(stored.error));
    return false;
}

bool frm_Main::writeSettingsFile(QStringList& told)
{
    if (m_dataFolder.isEmpty()) {
        printError(QStringLiteral("settings not saved: no data folder"));
        told << tr("The settings could not be saved: there is no folder to keep them in.");
        return false;
    }
    const SettingsFile file(m_dataFolder);
    const QString path = QDir::toNativeSeparators(file.path());
    if (!mayOverwriteSettingsFile(file))
        return true;
    if (m_ended)
        return true;
    // Removed or renamed while the program ran: made again, as start-up makes it.
    SettingsWriteResult written;
    if (const QString why = DataFolder::makeAgain(m_dataFolder); !why.isEmpty())
        written = {false, tr("the folder %1 does not exist and %2")
                              .arg(QDir::toNativeSeparators(m_dataFolder), why)};
    else
        written = file.write(m_table, m_decimalSeparator);
    if (written.ok)
        return true;
    printError(QStringLiteral("settings not saved to %1: %2").arg(path, written.error));
    told << tr("The settings could not be saved to \"%1\": %2")
                .arg(path, asSentenceEnd(written.error));
    return false;
}

bool frm_Main::mayOverwriteSettingsFile(const SettingsFile& file)
{
    if (m_overwrite)
        return *m_overwrite;
    // A file gone (or its folder) holds nothing of anyone's that the save would lose.
    if (const SettingsFile::DiskState now = file.diskState();
        now == m_fileAtStart || now.kind == SettingsFile::DiskState::Kind::Missing) {
        m_overwrite = true;
        return true;
    }
    const QString path = QDir::toNativeSeparators(file.path());
    if (m_unattended) {
        sayFileKept();
        m_overwrite = false;
        return false;
    }
    const QString question =
        tr("The settings file was changed by another program since Sleevium "
           "started: \"%1\". Overwrite it with the positions and sizes of this "
           "window, or keep the file as it is?")
            .arg(path);
    qCInfo(lcApp).noquote() << "asked:" << question;
    QMessageBox box(QMessageBox::Question, AppInfo::title(), question, QMessageBox::NoButton, this);
    QPushButton* overwrite = box.addButton(tr("Overwrite it"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(tr("Keep the file as it is"), QMessageBox::RejectRole);
    box.setDefaultButton(overwrite);
    box.setEscapeButton(keep);
    m_askingOverwrite = true;
    box.exec();
    m_askingOverwrite = false;
    m_overwrite = !m_ended && box.clickedButton() == overwrite;
    return *m_overwrite;
}

void frm_Main::sayFileKept() const
{
    printError(QStringLiteral("settings not saved to %1: it was changed by another program since "
                              "the start and is kept as it is")
                   .arg(QDir::toNativeSeparators(SettingsFile(m_dataFolder).path())));
}

void frm_Main::endNow()
{
    if (m_ended)
        return;
    m_ended = true;
    m_pictureReader.abandon();
    m_services.endProgram();
}

void frm_Main::bringBack(const QByteArray& activationToken)
{
    if (m_ended)
        return;
    // Qt's Wayland platform asks the compositor to activate the window with this token.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A box of the window's (a question, a failure) comes forward with it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void frm_Main::tell(const QString& failure)
{
    if (failure.isEmpty())
        return;
    qCInfo(lcApp).noquote() << "told:" << failure;
    QMessageBox box(QMessageBox::Warning, AppInfo::title(), failure, QMessageBox::Ok, this);
    box.exec();
}

void frm_Main::cmb_TypeA_Click() { m_editing->typeSelection(CoverSlot::Cover1); }
void frm_Main::cmb_TypeB_Click() { m_editing->typeSelection(CoverSlot::Cover2); }
void frm_Main::txtSize1h_Change() { m_editing->sizeEditH(CoverSlot::Cover1); }
void frm_Main::txtSize1v_Change() { m_editing->sizeEditV(CoverSlot::Cover1); }
void frm_Main::txt_CDX_A_Change() { m_editing->positionEditX(CoverSlot::Cover1); }
void frm_Main::txt_CDY_A_Change() { m_editing->positionEditY(CoverSlot::Cover1); }
void frm_Main::txtSize2h_Change() { m_editing->sizeEditH(CoverSlot::Cover2); }
void frm_Main::txtSize2v_Change() { m_editing->sizeEditV(CoverSlot::Cover2); }
void frm_Main::txt_CDX_B_Change() { m_editing->positionEditX(CoverSlot::Cover2); }
void frm_Main::txt_CDY_B_Change() { m_editing->positionEditY(CoverSlot::Cover2); }

void frm_Main::ImageA_Click()
{
    tell(failureMessage(
        selectPicture(cd_OpenPrint, m_pictureReader, *ImageA, *m_picSizer, *cmb_TypeA, this)));
}
void frm_Main::ImageB_Click()
{
    tell(failureMessage(
        selectPicture(cd_OpenPrint, m_pictureReader, *ImageB, *m_picSizer, *cmb_TypeB, this)));
}
// Taken as if chosen in the open dialog, without the dialog's own effects.
void frm_Main::ImageA_DragDrop(const QString& path)
{
    tell(failureMessage(takePicture(m_pictureReader, path, *ImageA, *m_picSizer, *cmb_TypeA)));
}
void frm_Main::ImageB_DragDrop(const QString& path)
{
    tell(failureMessage(takePicture(m_pictureReader, path, *ImageB, *m_picSizer, *cmb_TypeB)));
}

CoverPrintInput frm_Main::printInputOf(CoverPreview* preview, QLineEdit* x, QLineEdit* y) const
{
    return {preview->picture(), x->text(), y->text(), preview->widthCm(), preview->heightCm()};
}

PrintContext frm_Main::printContext()
{
    return {cd_OpenPrint, m_printService, this, m_decimalSeparator};
}

bool frm_Main::printOrDialogUnderWay() const
{
    // A screen reader can press a button past an open dialog, while a print waits or while a
    // picture is read.
    return m_printService.isSending() || m_pictureReader.isLoading() ||
           QApplication::activeModalWidget();
}

void frm_Main::cmd_PrintA_Click()
{
    if (printOrDialogUnderWay())
        return;
    PrintContext context = printContext();
    tell(failureMessage(printCover(context, CoverSlot::Cover1,
                                   printInputOf(ImageA, txt_CDX_A, txt_CDY_A),
                                   chk_landscape1->isChecked())));
}

void frm_Main::cmd_PrintB_Click()
{
    if (printOrDialogUnderWay())
        return;
    PrintContext context = printContext();
    tell(failureMessage(printCover(context, CoverSlot::Cover2,
                                   printInputOf(ImageB, txt_CDX_B, txt_CDY_B),
                                   chk_landscape1->isChecked())));
}

void frm_Main::cmd_PrintAB_Click()
{
    if (printOrDialogUnderWay())
        return;
    PrintContext context = printContext();
    tell(failureMessage(printBothCovers(context, printInputOf(ImageA, txt_CDX_A, txt_CDY_A),
                                        printInputOf(ImageB, txt_CDX_B, txt_CDY_B),
                                        chk_landscape1->isChecked())));
}

// A screen reader reaches the menu past an open dialog, which the mouse cannot: a command
// chosen then is ignored, as a click would be.
void frm_Main::mnu_reset_Click()
{
    if (QApplication::activeModalWidget() || m_pictureReader.isLoading())
        return;
    if (ResetToDefaults::run(m_table, AppInfo::title(), this))
        close();
}

void frm_Main::mnu_Exit_Click()
{
    if (QApplication::activeModalWidget())
        return;
    endNow();
}

} // namespace sleevium
