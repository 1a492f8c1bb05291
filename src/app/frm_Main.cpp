#include "frm_Main.h"

#include "AppInfo.h"
#include "DataFolder.h"
#include "cover/CoverEditing.h"
#include "cover/CoverGeometryDefaults.h"
#include "cover/CoverPreview.h"
#include "cover/NumberRules.h"
#include "cover/PicSizer.h"
#include "cover/PictureSelection.h"
#include "settings/ResetToDefaults.h"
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
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include <cmath>
#include <cstdio>

namespace sleevium {

namespace {

using A = GeometryArray;

constexpr double kTwipsPerInch = 1440;
constexpr double kCmPerInch = 2.54;

// The layout is designed in twips; the screen's logical DPI turns it into pixels so the
// window has the same physical size everywhere.
struct Twips {
    int left, top, width, height;
};

constexpr Twips kClientArea = {0, 0, 13830, 7710};
// Both previews start square, this wide and high.
constexpr int kPreviewSideTwips = 2265;

QPointF cmOf(int leftTwips, int topTwips)
{
    return {leftTwips / kTwipsPerInch * kCmPerInch, topTwips / kTwipsPerInch * kCmPerInch};
}

// The dark surface the controls sit on; the labels' light yellow reads well on it. Painted
// here rather than through the palette so the lists, boxes and buttons keep theirs.
class FormSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(32, 36, 48));
    }
};

void printError(const QString& line) { std::fprintf(stderr, "sleevium: %s\n", qPrintable(line)); }

// The placeholder's preview is decoded at twice the size the screen shows it (so a cover
// made larger stays sharp), far quicker than the full 1080 x 1080 decode, which printing
// makes. Its format is known, so no other image reader is asked.
Picture placeholderPicture(int previewPixels)
{
    QFile file(QStringLiteral(":/placeholder.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Picture::fromEncoded(file.readAll(), {QByteArrayLiteral("jpeg"), 2 * previewPixels});
}

} // namespace

frm_Main::frm_Main(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
    , services_(std::move(services))
    , decimalSeparator_(numbers::userDecimalSeparator())
{
    setObjectName(QStringLiteral("frm_Main"));
    // "MS Sans Serif" is rarely installed outside Windows; a narrow sans keeps the captions
    // inside the boxes laid out for it.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    // The window's default font, which the lists, boxes and buttons use.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icon-16.png"), QSize(16, 16));
    setWindowIcon(icon);
    createControls();
    editing_ = std::make_unique<CoverEditing>(
        table_, CoverSlotControls{cmb_TypeA, txt_CDX_A, txt_CDY_A, txtSize1h, txtSize1v, ImageA},
        CoverSlotControls{cmb_TypeB, txt_CDX_B, txt_CDY_B, txtSize2h, txtSize2v, ImageB},
        chk_landscape1, decimalSeparator_);
    connectHandlers();
}

frm_Main::~frm_Main() = default;

void frm_Main::createControls()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const auto px = [&](const Twips& t) {
        return QRect(qRound(t.left * dpiX / kTwipsPerInch), qRound(t.top * dpiY / kTwipsPerInch),
                     qRound(t.width * dpiX / kTwipsPerInch),
                     qRound(t.height * dpiY / kTwipsPerInch));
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

    // The previews come first so that everything created after them lies on top.
    const Picture placeholder = placeholderPicture(
        qRound(kPreviewSideTwips * std::max(dpiX, dpiY) / kTwipsPerInch * devicePixelRatioF()));
    const auto makePreview = [&](const char* name, int leftTwips) {
        auto* preview = new CoverPreview(surface);
        preview->setObjectName(QLatin1String(name));
        preview->setOriginCm(cmOf(leftTwips, 720));
        preview->setWidthCm(float(kPreviewSideTwips / kTwipsPerInch * kCmPerInch));
        preview->setHeightCm(float(kPreviewSideTwips / kTwipsPerInch * kCmPerInch));
        preview->setPicture(placeholder);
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
        auto* button = new QPushButton(caption, surface);
        button->setAutoDefault(false);
        place(button, name, t);
        return button;
    };
    cmd_PrintA = makeButton("cmd_PrintA", QStringLiteral("Print Cover 1"), {1920, 7080, 1305, 435});
    cmd_PrintAB =
        makeButton("cmd_PrintAB", QStringLiteral("Print Cover 1 && 2"), {6240, 7080, 1425, 435});
    cmd_PrintB = makeButton("cmd_PrintB", QStringLiteral("Print Cover 2"), {9960, 7080, 1425, 435});

    chk_landscape1 = new QCheckBox(surface);
    place(chk_landscape1, "chk_landscape1", {4200, 0, 210, 195});
    chk_landscape1->setChecked(false);
    chk_landscape1->setFocusPolicy(Qt::NoFocus);
    chk_landscape1->hide();

    picSizer_ = new PicSizer(surface);
    place(picSizer_, "PicSizer", {2760, 1560, 375, 255});

    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(8.25);
    labelFont.setWeight(QFont::Bold);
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
    const QString size = QStringLiteral("Size (cm)");
    const QString position = QStringLiteral("Print Position");
    makeLabel("Label10", size, {360, 6240, 855, 255});
    makeLabel("Label11", QStringLiteral("H:"), {1680, 6240, 255, 255});
    makeLabel("Label12", QStringLiteral("V:"), {2760, 6240, 255, 255});
    makeLabel("Label3", position, {360, 6600, 1455, 255});
    makeLabel("Label2", QStringLiteral("X:"), {1680, 6600, 255, 255});
    makeLabel("Label1", QStringLiteral("Y:"), {2760, 6600, 255, 255});
    makeLabel("Label9", size, {8400, 6240, 855, 255});
    makeLabel("Label8", QStringLiteral("H:"), {9720, 6240, 255, 255});
    makeLabel("Label7", QStringLiteral("V:"), {10800, 6240, 255, 255});
    makeLabel("Label4", position, {8400, 6600, 1455, 255});
    makeLabel("Label5", QStringLiteral("X:"), {9720, 6600, 255, 255});
    makeLabel("Label6", QStringLiteral("Y:"), {10800, 6600, 255, 255});

    // Later children are drawn on top; the previews stay beneath every other control.
    ImageB->lower();
    ImageA->lower();

    // The captions alone ("H:", "X:") do not say which cover a box belongs to.
    const std::pair<QWidget*, const char*> accessibleNames[] = {
        {cmb_TypeA, "Cover 1 type"},
        {cmb_TypeB, "Cover 2 type"},
        {ImageA, "Cover 1 picture"},
        {ImageB, "Cover 2 picture"},
        {txtSize1h, "Cover 1 horizontal size in cm"},
        {txtSize1v, "Cover 1 vertical size in cm"},
        {txt_CDX_A, "Cover 1 print position X in cm"},
        {txt_CDY_A, "Cover 1 print position Y in cm"},
        {txtSize2h, "Cover 2 horizontal size in cm"},
        {txtSize2v, "Cover 2 vertical size in cm"},
        {txt_CDX_B, "Cover 2 print position X in cm"},
        {txt_CDY_B, "Cover 2 print position Y in cm"},
    };
    for (const auto& [widget, name] : accessibleNames)
        widget->setAccessibleName(QLatin1String(name));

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
    settings = bar->addMenu(QStringLiteral("&Settings"));
    settings->setObjectName(QStringLiteral("settings"));
    mnu_reset = settings->addAction(QStringLiteral("&Reset to Defaults"));
    mnu_reset->setObjectName(QStringLiteral("mnu_reset"));
    mnu_Exit = settings->addAction(QStringLiteral("E&xit"));
    mnu_Exit->setObjectName(QStringLiteral("mnu_Exit"));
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
    connect(cmd_PrintA, &QPushButton::clicked, this, &frm_Main::cmd_PrintA_Click);
    connect(cmd_PrintB, &QPushButton::clicked, this, &frm_Main::cmd_PrintB_Click);
    connect(cmd_PrintAB, &QPushButton::clicked, this, &frm_Main::cmd_PrintAB_Click);
    connect(mnu_reset, &QAction::triggered, this, &frm_Main::mnu_reset_Click);
    connect(mnu_Exit, &QAction::triggered, this, &frm_Main::mnu_Exit_Click);
}

frm_Main::LoadResult frm_Main::frm_Main_Load()
{
    const DataFolder folder = DataFolder::prepare(services_.commonDocumentsFolder());
    if (services_.anotherCopyRunning())
        return LoadResult::EndProgram;
    dataFolder_ = folder.path;
    if (!folder.problem.isEmpty())
        printError(folder.problem);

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

    if (!dataFolder_.isEmpty())
        SettingsFile(dataFolder_).read(table_);
    CoverGeometryDefaults::fillUnsetEntries(table_);

    constexpr int kFirst = CoverGeometryTable::kFirstIndex;
    const auto show = [&](QLineEdit* box, A array) {
        box->setText(table_.entry(array, kFirst).toText(decimalSeparator_));
    };
    show(txtSize1h, A::Size1h);
    show(txtSize1v, A::Size1v);
    show(txt_CDX_A, A::CDX_A);
    show(txt_CDY_A, A::CDY_A);
    show(txtSize2h, A::Size2h);
    show(txtSize2v, A::Size2v);
    show(txt_CDX_B, A::CDX_B);
    show(txt_CDY_B, A::CDY_B);
    return LoadResult::Show;
}

void frm_Main::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size: client area, menu bar and, where the platform knows it already, the
    // frame. Not clamped: a window larger than the screen starts above or left of it.
    adjustSize();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect full = screen->geometry();
    const int top = full.top() + (full.height() - outer.height()) / 2;
    const int left = full.left() + (full.width() - outer.width()) / 2;
    move(left, top);
}

void frm_Main::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (centredWithFrame_ || !windowHandle() || windowHandle()->frameMargins().isNull())
        return;
    centredWithFrame_ = true;
    centreOnScreen();
}

void frm_Main::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (ending_)
        return;
    saveSettings();
    endNow();
}

void frm_Main::saveSettings()
{
    if (const SettingsWriteResult stored = SettingsStore::storePath(QDir::currentPath());
        !stored.ok)
        printError(
            QStringLiteral("cannot store the working directory setting: %1").arg(stored.error));
    if (dataFolder_.isEmpty()) {
        printError(QStringLiteral("settings not saved: no data folder"));
        return;
    }
    const SettingsFile file(dataFolder_);
    const SettingsWriteResult written = file.write(table_, decimalSeparator_);
    if (!written.ok)
        printError(QStringLiteral("settings not saved to %1: %2")
                       .arg(QDir::toNativeSeparators(file.path()), written.error));
}

void frm_Main::endNow()
{
    ending_ = true;
    services_.endProgram();
}

void frm_Main::cmb_TypeA_Click() { editing_->typeSelection(CoverSlot::Cover1); }
void frm_Main::cmb_TypeB_Click() { editing_->typeSelection(CoverSlot::Cover2); }
void frm_Main::txtSize1h_Change() { editing_->sizeEditH(CoverSlot::Cover1); }
void frm_Main::txtSize1v_Change() { editing_->sizeEditV(CoverSlot::Cover1); }
void frm_Main::txt_CDX_A_Change() { editing_->positionEditX(CoverSlot::Cover1); }
void frm_Main::txt_CDY_A_Change() { editing_->positionEditY(CoverSlot::Cover1); }
void frm_Main::txtSize2h_Change() { editing_->sizeEditH(CoverSlot::Cover2); }
void frm_Main::txtSize2v_Change() { editing_->sizeEditV(CoverSlot::Cover2); }
void frm_Main::txt_CDX_B_Change() { editing_->positionEditX(CoverSlot::Cover2); }
void frm_Main::txt_CDY_B_Change() { editing_->positionEditY(CoverSlot::Cover2); }

void frm_Main::ImageA_Click()
{
    selectPicture(cd_OpenPrint, *ImageA, *picSizer_, *cmb_TypeA, this);
}
void frm_Main::ImageB_Click()
{
    selectPicture(cd_OpenPrint, *ImageB, *picSizer_, *cmb_TypeB, this);
}

CoverPrintInput frm_Main::printInputOf(CoverPreview* preview, QLineEdit* x, QLineEdit* y) const
{
    return {preview->picture(), x->text(), y->text(), preview->widthCm(), preview->heightCm()};
}

PrintContext frm_Main::printContext()
{
    const QChar sep = decimalSeparator_;
    return {cd_OpenPrint, printer_, this,
            [sep](const QString& t) { return numbers::valueOfNumericText(t, sep); }};
}

void frm_Main::cmd_PrintA_Click()
{
    PrintContext context = printContext();
    printCover1(context, printInputOf(ImageA, txt_CDX_A, txt_CDY_A), chk_landscape1->isChecked());
}

void frm_Main::cmd_PrintB_Click()
{
    PrintContext context = printContext();
    printCover2(context, printInputOf(ImageB, txt_CDX_B, txt_CDY_B), chk_landscape1->isChecked());
}

void frm_Main::cmd_PrintAB_Click()
{
    PrintContext context = printContext();
    printBothCovers(context, printInputOf(ImageA, txt_CDX_A, txt_CDY_A),
                    printInputOf(ImageB, txt_CDX_B, txt_CDY_B), chk_landscape1->isChecked());
}

void frm_Main::mnu_reset_Click()
{
    if (ResetToDefaults::run(table_, AppInfo::title(), this))
        close();
}

void frm_Main::mnu_Exit_Click() { endNow(); }

} // namespace sleevium
