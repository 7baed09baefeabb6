/*
 * Shows a chosen test-pattern movie recoloured by the user's colour assignments and the current
 * colour formula, and keeps presets for each template. LoadTemplate swaps the template, picks its
 * formula file and restores its saved state from the config file beside it. LeaveTemplate writes
 * that state back before each switch and from SaveSettings. The player callbacks (drag, drop,
 * eyedropper, Alt-click, context menu) read the clip name under the cursor to find a fill, then
 * change m_assignments, the background or the base colour. BuildScene merges the template, an
 * optional formula bar of element squares and any notes into one movie, which is handed to the
 * player, captured as bytes or written to a file.
 */
#include "workarea/pages/TestPatternsPage.h"
#include "workarea/pages/TestPatternFolders.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/swf/SwfWriter.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace testpattern;

namespace {

// Added to the depth of every placement from the page's own scene, so a scene object at depth 1
// lands at 6000 and the template's objects stay beneath the bar and the notes.
constexpr int kFormulaBarDepth = 6000;
// After the pop-up closes, btnLoadTestPatternClick ignores clicks for this many milliseconds, so a
// click that dismissed the pop-up by landing on the button does not reopen it at once.
constexpr int kPopupGuardMs = 300;
// Drawn over the template by BuildScene when the template reports no fills.
const char* const kNoFillsText = "This test pattern has no named objects to recolor";

// NewLabel, NewList and NewButton each make a child of parent at a fixed geometry; the page places
// its controls by absolute position and uses no layout.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// Not editable: the user can only pick an existing entry.
QComboBox* NewList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setEditable(false);
    return combo;
}

QToolButton* NewButton(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// "+", "−" and "▾" glyphs drawn crisply at any device pixel ratio.
QIcon GlyphIcon(int kind)
{
    // Kind 2 is a filled triangle pointing down, kind 0 a green plus and any other kind a red
    // minus. Each one is painted at device pixel ratios 1 and 2, and once more in grey for the
    // disabled state, giving four pixmaps in all.
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        for (const bool enabled : {true, false}) {
            QPixmap pixmap(QSize(16, 16) * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor ink = enabled ? QColor(48, 48, 48) : QColor(170, 170, 170);
            if (kind == 2) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)}));
            } else {
                p.setPen(QPen(kind == 0 ? (enabled ? QColor(30, 130, 60) : ink) : (enabled ? QColor(190, 40, 40) : ink),
                    2.2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
                if (kind == 0)
                    p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
            }
            // The painter has to end before the pixmap is handed to the icon, because it is still
            // painting on it.
            p.end();
            icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    return icon;
}

// Keeps the folder and the name up to the last dot, then appends extension: "/t/grid.v2.swf" with
// ".cff" gives "/t/grid.v2.cff". The extension has to include its own dot.
QString ReplaceExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + extension;
}

// "Template:" clicks the button beside it.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Runs only for a left-button release inside the label, so dragging off the label before
    // letting go cancels the click.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

// The pop-up that lists the templates.
class TemplatePopupWidget : public QFrame {
public:
    // choose gets the file path stored on a tree item. closed runs from closeEvent each time the
    // pop-up closes, whether by Escape, by activation or by a click outside it.
    TemplatePopupWidget(QWidget* parent, std::function<void(const QString&)> choose, std::function<void()> closed)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
        , m_choose(std::move(choose))
        , m_closed(std::move(closed))
    {
        setObjectName(QStringLiteral("frmLoadTestPattern"));
        // The pop-up is deleted when it closes, so btnLoadTestPatternClick builds a fresh one and
        // a fresh tree on every opening.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::Box);
        resize(180, 280);
        setMinimumSize(150, 200);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("TreeView"));
        tree->header()->hide();
        tree->setWordWrap(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(tree);
        // A single click loads the template but leaves the pop-up open, so several templates can
        // be tried in a row. Activation loads and then closes. A double click only closes, because
        // its first click has already loaded the item.
        connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });
        connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
            Choose(item);
            close();
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { close(); });
        connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("popTreeWiew"));
            // After collapsing, the first top-level item (the root) is reopened, so the folder
            // nodes stay in view.
            menu.addAction(QStringLiteral("Collapse all"), this, [this] {
                tree->collapseAll();
                if (tree->topLevelItemCount() > 0)
                    tree->topLevelItem(0)->setExpanded(true);
            });
            menu.addAction(QStringLiteral("Expand all"), this, [this] { tree->expandAll(); });
            menu.exec(tree->viewport()->mapToGlobal(at));
        });
    }

    // Filled by btnLoadTestPatternClick after construction. File items carry their path in
    // Qt::UserRole; the root and the folder nodes carry none.
    QTreeWidget* tree = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (m_closed)
            m_closed();
        QFrame::closeEvent(event);
    }

private:
    // Items with no stored path (the root and the folder nodes) are ignored, so clicking them only
    // selects or expands them.
    void Choose(QTreeWidgetItem* item)
    {
        const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (!path.isEmpty() && m_choose)
            m_choose(path);
    }
    std::function<void(const QString&)> m_choose;
    std::function<void()> m_closed;
};

} // namespace

// Squares of width h sit 5 pixels apart after a left margin of 10. With h = 24, element 0 starts
// at 10 and element 2 at 10 + 2 × 29 = 68.
int FormulaBarGeometry::SquareX(int element) const
{
    return Round(10 + element * (h + 5));
}

// The centre of the same square, where linked-colour lines start. With h = 24, element 2's centre
// is (80, 22).
QPointF FormulaBarGeometry::SquareCentre(int element) const
{
    return {static_cast<double>(Round(10 + element * (h + 5) + h / 2)), static_cast<double>(Round(10 + h / 2))};
}

// Sizes the bar so that sixteen squares, with 5-pixel gaps and 10-pixel margins, exactly fill the
// width (16h + 95 = width). For width 479: h = 464 / 16 − 5 = 24, cell = 24 and the bar is 44
// high. For very narrow templates cell never drops below 1.
FormulaBarGeometry ComputeFormulaBar(double templateWidth)
{
    FormulaBarGeometry bar;
    bar.h = (templateWidth - 15) / 16 - 5;
    bar.cell = std::max(1, Round(bar.h));
    bar.height = bar.cell + 20;
    return bar;
}

// ---------------------------------------------------------------------------------------

TestPatternsPage::TestPatternsPage(QWidget* parent)
    : ColorPage(parent)
    , m_formulas(std::make_unique<ColorFormulaList>())
{
    setObjectName(QStringLiteral("frmPptTestPatterns"));
    BeginUpdate();
    SetMinAdvButtonLeft(520);

    ckShowFormulaBar = new QCheckBox(QStringLiteral("Show Formula &Bar"), this);
    ckShowFormulaBar->setObjectName(QStringLiteral("ckShowFormulaBar"));
    ckShowFormulaBar->setGeometry(76, 4, 130, 20);
    ckShowColorAssignments = new QCheckBox(QStringLiteral("Show &Linked Colors"), this);
    ckShowColorAssignments->setObjectName(QStringLiteral("ckShowColorAssignments"));
    ckShowColorAssignments->setGeometry(76, 29, 130, 20);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bvlVert3"));
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(209, 2, 2, 48);

    auto* templateLabel = new ClickLabel(QStringLiteral("&Template:"), this);
    templateLabel->setObjectName(QStringLiteral("lblTestPattern"));
    templateLabel->setGeometry(214, 7, 56, 16);
    // Clicking the caption acts as a click on the button beside it.
    templateLabel->onClick = [this] { btnLoadTestPattern->click(); };
    lblTestPattern = templateLabel;
    btnLoadTestPattern = NewButton(this, QStringLiteral("btnLoadTestPattern"), QRect(270, 4, 150, 23));
    btnLoadTestPattern->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnLoadTestPattern->setToolTip(QStringLiteral("Choose a test pattern"));
    // The buddy lets the label's Alt mnemonic move focus to the button.
    lblTestPattern->setBuddy(btnLoadTestPattern);
    btnTstPatMnu = NewButton(this, QStringLiteral("btnTstPatMnu"), QRect(424, 4, 44, 23));
    btnTstPatMnu->setIcon(GlyphIcon(2));
    btnTstPatMnu->setToolTip(QStringLiteral("Presets and test patterns"));

    lblPreset = NewLabel(this, QStringLiteral("lblPreset"), QStringLiteral("&Preset:"), QRect(214, 32, 56, 16));
    cbPresets = NewList(this, QStringLiteral("cbPresets"), QRect(270, 29, 150, 22));
    lblPreset->setBuddy(cbPresets);
    btnAddNewPreset = NewButton(this, QStringLiteral("btnAddNewPreset"), QRect(424, 28, 23, 23));
    btnAddNewPreset->setIcon(GlyphIcon(0));
    btnAddNewPreset->setToolTip(QStringLiteral("Add new preset"));
    btnDeletePreset = NewButton(this, QStringLiteral("btnDeletePreset"), QRect(448, 28, 23, 23));
    btnDeletePreset->setIcon(GlyphIcon(1));
    btnDeletePreset->setToolTip(QStringLiteral("Delete the current preset"));

    lblColorWheel
        = NewLabel(this, QStringLiteral("lblColorWheel"), QStringLiteral("Color &Wheel:"), QRect(76, 58, 110, 16));
    cbColorWheel = NewList(this, QStringLiteral("cbColorWheel"), QRect(76, 76, 110, 22));
    // Order matters here: GetArtisticWheel treats index 1 as the artistic wheel and index 0 as the
    // other wheel.
    for (const char* name : kColorWheelNames)
        cbColorWheel->addItem(QString::fromLatin1(name));
    lblColorWheel->setBuddy(cbColorWheel);
    lblClorFormula = NewLabel(
        this, QStringLiteral("lblClorFormula"), QStringLiteral("Color &Formula:"), QRect(214, 58, 200, 16));
    cbColorFormulas = NewList(this, QStringLiteral("cbColorFormulas"), QRect(214, 76, 257, 22));
    cbColorFormulas->setMaxVisibleItems(20);
    lblClorFormula->setBuddy(cbColorFormulas);

    // The menu and its actions.
    mnuTestPatterns = new QMenu(this);
    mnuTestPatterns->setObjectName(QStringLiteral("mnuTestPatterns"));
    // Each action is appended to mnuTestPatterns as it is made, so call order fixes menu order.
    // The tooltip and the status tip share the same hint.
    auto action = [this](const char* name, const QString& caption, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(hint);
        a->setToolTip(hint);
        mnuTestPatterns->addAction(a);
        return a;
    };
    atnAddNewPreset = action("atnAddNewPreset", QStringLiteral("Add new preset"), QStringLiteral("Add new preset"));
    atnDeletePreset
        = action("atnDeletePreset", QStringLiteral("Delete preset"), QStringLiteral("Delete the current preset"));
    atnReloadPreset
        = action("atnReloadPreset", QStringLiteral("Reload preset"), QStringLiteral("Reload current preset"));
    atnUpdatePreset = action("atnUpdatePreset", QStringLiteral("Update preset"),
        QStringLiteral("Update preset with the current color assignements"));
    mnuTestPatterns->addSeparator();
    atnRestoreFactoryDefaults = action("atnRestoreFactoryDefaults", QStringLiteral("Restore factory defaults"),
        QStringLiteral("Restore the factory presets of this test pattern"));
    atnResetAll = action("atnResetAll", QStringLiteral("Reset all test patterns to factory defaults"),
        QStringLiteral("Restore the factory presets of every test pattern"));
    atnSaveFactoryDefault = action("atnSaveFactoryDefault", QStringLiteral("Save factory default"),
        QStringLiteral("Make the presets the factory defaults of this test pattern"));
    atnOpenTestPatternFolder = action("atnOpenTestPatternFolder", QStringLiteral("Open test pattern folder"),
        QStringLiteral("Show the test pattern folder in the file manager"));

    // These defaults are set before the signals are connected below, so they do not run the change
    // handlers.
    ckShowFormulaBar->setChecked(true);
    ckShowColorAssignments->setChecked(true);
    cbColorWheel->setCurrentIndex(1);
    // Called before any template exists, so the button shows "(none)". Reset-all and open-folder
    // stay enabled, while the actions that need presets or a template are disabled.
    ShowTemplateName();
    UpdatePresetActions();

    connect(ckShowFormulaBar, &QCheckBox::toggled, this, [this] { ckShowFormulaBarClick(); });
    connect(ckShowColorAssignments, &QCheckBox::toggled, this, [this] { ckShowColorAssignmentsClick(); });
    connect(cbColorWheel, &QComboBox::currentIndexChanged, this, [this] { cbColorWheelChange(); });
    connect(cbColorFormulas, &QComboBox::currentIndexChanged, this, [this] { cbColorFormulasChange(); });
    // Connected to activated rather than currentIndexChanged, so a preset is applied only when the
    // user picks one, and picking the same preset again reapplies it.
    connect(cbPresets, &QComboBox::activated, this, [this] { ApplySelectedPreset(); });
    connect(btnLoadTestPattern, &QToolButton::clicked, this, [this] { btnLoadTestPatternClick(); });
    // Reacts to pressed, so the menu appears as soon as the button goes down, at the button's
    // top-right corner. popup() returns at once, and setDown(false) releases the button while the
    // menu is showing.
    connect(btnTstPatMnu, &QToolButton::pressed, this, [this] {
        mnuTestPatternsPopup();
        mnuTestPatterns->popup(btnTstPatMnu->mapToGlobal(QPoint(btnTstPatMnu->width(), 0)));
        btnTstPatMnu->setDown(false);
    });
    connect(btnAddNewPreset, &QToolButton::clicked, this, [this] { AddNewPreset(); });
    connect(btnDeletePreset, &QToolButton::clicked, this, [this] { DeletePreset(); });
    connect(atnAddNewPreset, &QAction::triggered, this, [this] { AddNewPreset(); });
    connect(atnDeletePreset, &QAction::triggered, this, [this] { DeletePreset(); });
    connect(atnReloadPreset, &QAction::triggered, this, [this] { ApplySelectedPreset(); });
    connect(atnUpdatePreset, &QAction::triggered, this, [this] { UpdatePreset(); });
    connect(atnRestoreFactoryDefaults, &QAction::triggered, this, [this] { RestoreFactoryDefaults(); });
    connect(atnResetAll, &QAction::triggered, this, [this] { ResetAllTestPatterns(); });
    connect(atnSaveFactoryDefault, &QAction::triggered, this, [this] { SaveFactoryDefault(); });
    connect(atnOpenTestPatternFolder, &QAction::triggered, this, [this] { OpenTestPatternFolder(); });

    EndUpdate(this, false);
}

TestPatternsPage::~TestPatternsPage()
{
    if (m_popup)
        delete m_popup;
}

// -- Controls. --

bool TestPatternsPage::GetArtisticWheel() const
{
    // Index 1 means the artistic wheel. LoadSettings and SaveSettings store the same choice as 1
    // or 0.
    return cbColorWheel->currentIndex() == 1;
}

void TestPatternsPage::SetArtisticWheel(bool value)
{
    // Signals are blocked so that setting the wheel from code does not run cbColorWheelChange.
    const QSignalBlocker block(cbColorWheel);
    cbColorWheel->setCurrentIndex(value ? 1 : 0);
}

bool TestPatternsPage::ShowFormulaBar() const
{
    return ckShowFormulaBar->isChecked();
}

bool TestPatternsPage::ShowLinkedColors() const
{
    return ckShowColorAssignments->isChecked();
}

// Reads the keys held at the moment of the call, so it also works where no key event is at hand,
// such as while the menu opens or a drop lands.
Qt::KeyboardModifiers TestPatternsPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

bool TestPatternsPage::Ask(const QString& question)
{
    // Only Yes counts as consent; No, or closing the box, returns false.
    return QMessageBox::question(this, QApplication::applicationName(), question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

std::optional<QString> TestPatternsPage::AskPresetName(const QStringList& names)
{
    bool ok = false;
    // An editable list of the given names, with the first one preselected, so the user can
    // overwrite a preset or type a new name. Cancel returns nullopt. The typed name is trimmed, so
    // an entry of only spaces comes back as an empty string.
    const QString name = QInputDialog::getItem(this, QStringLiteral("Save preset"),
        QStringLiteral("Save current color assignements as:"), names, 0, true, &ok);
    if (!ok)
        return std::nullopt;
    return name.trimmed();
}

void TestPatternsPage::ShowMessage(const QString& text)
{
    QMessageBox::information(this, QApplication::applicationName(), text);
}

void TestPatternsPage::cbColorFormulasChange()
{
    // Keeps m_current in step with the combo box; the index is -1 when the list is empty.
    m_current = cbColorFormulas->currentIndex();
    DoChange(this);
}

void TestPatternsPage::ckShowFormulaBarClick()
{
    // Linked colours are drawn only inside the formula bar, so their box can be used only while
    // the bar is shown.
    ckShowColorAssignments->setEnabled(ckShowFormulaBar->isChecked());
    DoChange(this);
}

void TestPatternsPage::ckShowColorAssignmentsClick()
{
    DoChange(this);
}

void TestPatternsPage::ShowTemplateName()
{
    // Shows the file name without its folder and last extension.
    const QString name = HasTemplate() ? QFileInfo(m_template.Path()).completeBaseName() : QStringLiteral("(none)");
    btnLoadTestPattern->setText(name + QStringLiteral("  \u25B8"));
    btnLoadTestPattern->setToolTip(HasTemplate() ? QDir::toNativeSeparators(m_template.Path())
                                                 : QStringLiteral("Choose a test pattern"));
}

void TestPatternsPage::UpdatePresetActions()
{
    // Reload, update and delete need at least one preset. Adding a preset, restoring defaults and
    // saving defaults need a loaded template.
    const bool any = cbPresets->count() > 0;
    atnReloadPreset->setEnabled(any);
    atnUpdatePreset->setEnabled(any);
    atnDeletePreset->setEnabled(any);
    btnDeletePreset->setEnabled(any);
    const bool loaded = HasTemplate();
    atnAddNewPreset->setEnabled(loaded);
    btnAddNewPreset->setEnabled(loaded);
    atnRestoreFactoryDefaults->setEnabled(loaded);
    atnSaveFactoryDefault->setEnabled(loaded);
}

void TestPatternsPage::mnuTestPatternsPopup()
{
    // Runs each time the menu opens, so the enabled states match the presets and template at that
    // moment. Save factory default is shown only while Ctrl and Shift are both held.
    UpdatePresetActions();
    const Qt::KeyboardModifiers keys = KeyboardState();
    atnSaveFactoryDefault->setVisible(keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier));
}

// -- Folders. --

ColorFormula* TestPatternsPage::CurrentFormula() const
{
    // m_current is the index into m_formulas that mirrors cbColorFormulas; it is -1 while no
    // formulas are loaded.
    return m_formulas->Items(m_current);
}

void TestPatternsPage::LoadFormulaFile(const QString& file)
{
    // The list is cleared first, so a missing path, or one that is not a plain file, leaves an
    // empty list and no current formula. The path is remembered even then, so LoadTemplate can
    // tell whether the file needs reading again.
    m_formulas->Clear();
    if (QFileInfo(file).isFile())
        m_formulas->LoadFromFile(file, false);
    m_formulaFile = file;
    m_current = m_formulas->Count() > 0 ? 0 : -1;
    FillFormulaList();
}

void TestPatternsPage::FillFormulaList()
{
    // Signals are blocked so rebuilding the list does not run cbColorFormulasChange. When
    // m_current is -1, no entry ends up selected.
    const QSignalBlocker block(cbColorFormulas);
    cbColorFormulas->clear();
    for (int i = 0; i < m_formulas->Count(); ++i)
        cbColorFormulas->addItem(m_formulas->Items(i)->Title());
    cbColorFormulas->setCurrentIndex(m_current);
}

bool TestPatternsPage::SelectFormula(const QString& title)
{
    // An unknown title returns false and keeps the current formula, so a preset that names a
    // formula missing from this file leaves the selection unchanged.
    const int index = m_formulas->IndexOfTitle(title);
    if (index < 0)
        return false;
    // m_current is set directly, because the blocked combo box will not report the change.
    m_current = index;
    const QSignalBlocker block(cbColorFormulas);
    cbColorFormulas->setCurrentIndex(index);
    return true;
}

// -- Page shown, templates. --

void TestPatternsPage::PageShown()
{
    // The template is chosen in this order: the path saved in settings, then the first movie file
    // directly in the test-pattern folder, then the first of TemplateFiles(). LoadTemplate runs
    // inside this update, so it skips its own EndUpdate and the one below closes the update.
    InstallShippedTemplates();
    BeginUpdate();
    // The general formula file is loaded first; LoadTemplate replaces it when the template has its
    // own file.
    LoadFormulaFile(GeneralFormulaFile());
    QString path = m_templateSetting;
    if (path.isEmpty()) {
        const QStringList files = SwfFilesIn(QDir(TestPatternFolder()));
        const QStringList all = files.isEmpty() ? TemplateFiles() : files;
        if (!all.isEmpty())
            path = all.first();
    }
    if (!path.isEmpty())
        LoadTemplate(path);
    EndUpdate(this, false);
}

QString TestPatternsPage::ConfigFile(const QString& extension) const
{
    // Config files sit beside the template with the same base name and the given extension.
    return ReplaceExtension(m_template.Path(), extension);
}

void TestPatternsPage::StartNewConfig()
{
    // The new config entry is keyed by the template's path relative to the test-pattern folder,
    // for example "sub/grid.swf" for a template in the subfolder "sub".
    const QString relative = QDir(TestPatternFolder()).relativeFilePath(m_template.Path());
    m_config.New(relative);
}

bool TestPatternsPage::LoadTemplate(const QString& path)
{
    Template next;
    // On failure the current template is kept. The reason, the detail and the refused file name
    // are stored for BuildScene and BuildMessageScene, and DoChange redraws so they can be shown.
    if (!next.Load(path)) {
        m_reason = next.Reason();
        m_reasonDetail = next.Detail();
        // A file path is kept only for a file that was not found; other errors show only the
        // reason and the detail.
        m_missingFile = next.Error() == TemplateError::NotFound ? path : QString();
        m_refusedFile = QFileInfo(path).fileName();
        // The template that stays keeps its colours; only a page without one starts empty.
        if (!HasTemplate())
            m_assignments.clear();
        QApplication::beep();
        if (onLogEvent)
            onLogEvent(this, QStringLiteral("Test pattern %1 refused: %2 (%3)").arg(path, m_reason, m_reasonDetail));
        // The old template stays; the scene says why the new one did not come.
        DoChange(this);
        return false;
    }

    // LeaveTemplate saves the old template's state before m_template is replaced, because
    // ConfigFile and the saved state both come from the template still in place.
    const bool wasUpdating = Updating();
    BeginUpdate();
    if (HasTemplate())
        LeaveTemplate();
    m_template = std::move(next);
    // A new template starts with no assignments, and the refusal fields are cleared so BuildScene
    // draws no refusal strip.
    m_assignments.clear();
    m_reason.clear();
    m_reasonDetail.clear();
    m_missingFile.clear();
    m_refusedFile.clear();

    // Formulas: the template's own file, else the general one.
    const QString own = ReplaceExtension(path, QStringLiteral(".cff"));
    // A formula file beside the template ("grid.swf" gives "grid.cff") is preferred over the
    // general one. A file is read again only when it differs from the one already loaded.
    if (QFileInfo(own).isFile()) {
        if (own != m_formulaFile)
            LoadFormulaFile(own);
    } else if (m_formulaFile != GeneralFormulaFile()) {
        LoadFormulaFile(GeneralFormulaFile());
    }
    // The first formula is selected for every new template, even when the formula file was not
    // reloaded.
    if (m_formulas->Count() > 0) {
        m_current = 0;
        FillFormulaList();
    }

    // Configuration.
    cbPresets->clear();
    Config loaded;
    // .ccxg is the file LeaveTemplate writes. When it exists and loads, its current entry restores
    // the page state, and the preset list is filled with the stored preset selected.
    if (QFileInfo(ConfigFile(QStringLiteral(".ccxg"))).isFile() && loaded.Load(ConfigFile(QStringLiteral(".ccxg")))) {
        m_config = std::move(loaded);
        const PatternState current = ReadState(*m_config.Current());
        ApplyState(current);
        FillPresetList(current.currentPreset);
    } else {
        bool legacyRead = false;
        // Otherwise the first of .ccfg and .dcfg that exists, opens and is at most 4 MiB is read
        // once. Its state starts from the page's current values plus the current formula's title.
        // The base colour comes from the legacy text when valid, otherwise from the host.
        for (const char* extension : {".ccfg", ".dcfg"}) {
            QFile legacy(ConfigFile(QString::fromLatin1(extension)));
            if (!legacy.exists() || !legacy.open(QIODevice::ReadOnly) || legacy.size() > 4 * 1024 * 1024)
                continue;
            PatternState state = CurrentState();
            state.formula = CurrentFormula() ? CurrentFormula()->Title() : QString();
            QString text = QString::fromUtf8(legacy.readAll());
            const LegacyConfig extra = ApplyLegacyConfig(text, state);
            if (extra.baseColorValid)
                state.baseColor = extra.baseColor;
            else if (onGetBaseColor)
                onGetBaseColor(this, state.baseColor);
            ApplyState(state);
            legacyRead = true;
            break;
        }
        // A fresh config is started whether or not a legacy file was read. LeaveTemplate later
        // writes .ccxg, which is then preferred on the next load.
        StartNewConfig();
        FillPresetList();
        Q_UNUSED(legacyRead);
    }
    ShowTemplateName();
    UpdatePresetActions();
    // EndUpdate runs here only when no caller was already updating; PageShown, for example, closes
    // the update itself.
    if (!wasUpdating)
        EndUpdate(this, true);
    return true;
}

void TestPatternsPage::LeaveTemplate()
{
    if (!HasTemplate())
        return;
    PatternState state = CurrentState();
    // The selected preset is saved too, so the next LoadTemplate reselects it through ReadState
    // and FillPresetList.
    state.currentPreset = SelectedPreset();
    WriteState(*m_config.Current(), state, QString(), true);
    const QString file = ConfigFile(QStringLiteral(".ccxg"));
    if (!m_config.Save(file)) {
        // The presets and assignments live only in this file: say so rather than lose them quietly.
        if (onLogEvent)
            onLogEvent(this, QStringLiteral("Could not write %1").arg(file));
        ShowMessage(QStringLiteral("The presets and color assignments of %1 could not be saved to %2.")
                        .arg(QFileInfo(m_template.Path()).completeBaseName(), QDir::toNativeSeparators(file)));
    }
}

// -- State, presets. --

PatternState TestPatternsPage::CurrentState() const
{
    // Gathers the page's visible state; ApplyState sets the same fields back.
    PatternState state;
    state.assignments = m_assignments;
    state.showFormulaBar = ShowFormulaBar();
    state.showLinkedColors = ShowLinkedColors();
    state.background = GetBackgroundColor();
    const Rgb outline = GetOutlineColor();
    // kNoOutline means no outline; it is stored as showOutline false with an outline value of 0.
    state.showOutline = outline != kNoOutline;
    state.outline = state.showOutline ? outline : 0;
    // A fixed starting value, replaced when the host supplies its base colour through
    // onGetBaseColor.
    state.baseColor = 255;
    if (onGetBaseColor)
        onGetBaseColor(const_cast<TestPatternsPage*>(this), state.baseColor);
    if (const ColorFormula* formula = CurrentFormula())
        state.formula = formula->Title();
    return state;
}

void TestPatternsPage::ApplyState(const PatternState& state)
{
    const bool wasUpdating = Updating();
    BeginUpdate();
    m_assignments.clear();
    // The formula is restored only from a non-empty title that exists in the current formula list.
    if (!state.formula.isEmpty())
        SelectFormula(state.formula);
    // Lines without '=' are dropped, so only name=value lines enter m_assignments.
    for (const QString& line : state.assignments)
        if (line.contains(u'='))
            m_assignments << line;
    ckShowFormulaBar->setChecked(state.showFormulaBar);
    ckShowColorAssignments->setChecked(state.showLinkedColors);
    // Mirrors ckShowFormulaBarClick: the linked-colours box is usable only while the bar is shown.
    ckShowColorAssignments->setEnabled(state.showFormulaBar);
    SetBackgroundColor(state.background);
    SetOutlineColor(state.showOutline ? state.outline : kNoOutline);
    if (onSetBaseColor) {
        onSetBaseColor(this, state.baseColor, false);
        // A host still opening this page has no current page to copy the colour into.
        Rgb base = state.baseColor;
        if (onGetBaseColor)
            onGetBaseColor(this, base);
        SetBaseHSB(ColorToHSB(base));
    }
    if (!wasUpdating)
        EndUpdate(this, true);
}

QString TestPatternsPage::ClipAt(MoviePlayer& player, int x, int y) const
{
    return GetClipNameAt(player, QPoint(x, y));
}

void TestPatternsPage::PopulatePlayerMenu(QMenu* menuValue, const QString& clipName, MoviePlayer* player)
{
    // Nothing is added when there is no menu or no clip name.
    if (!menuValue || clipName.isEmpty())
        return;
    SetClipName(clipName);
    // Worked out again from the cursor each time the menu opens: the part before the first '_', so
    // "Fill_12_34" gives "Fill". It stays empty over an empty area.
    m_fillUnderMouse.clear();
    if (player) {
        const QPoint at = player->mapFromGlobal(QCursor::pos());
        const QString answer = ClipAt(*player, at.x(), at.y());
        if (!IsNoClip(answer))
            m_fillUnderMouse = answer.section(u'_', 0, 0);
    }
    const ParsedClipName clip = ParseClipName(clipName);
    const Rgb color = clip.color;
    // The colour entries are enabled only for a recognised clip kind that carries a colour.
    const bool hasColor = clip.kind != ckUnknown && color != kNoClipColor;

    const QList<QAction*> existing = menuValue->actions();
    // Every entry is inserted before the menu's original first action, so the new entries appear
    // above the existing ones, in the order they are inserted.
    QAction* before = existing.isEmpty() ? nullptr : existing.constFirst();
    auto insert = [&](const QString& caption) {
        auto* action = new QAction(caption, menuValue);
        menuValue->insertAction(before, action);
        return action;
    };
    auto separator = [&] {
        auto* action = new QAction(menuValue);
        action->setSeparator(true);
        menuValue->insertAction(before, action);
    };
    QAction* add = insert(QStringLiteral("Add Color to Palette"));
    add->setEnabled(hasColor);
    connect(add, &QAction::triggered, this, [this, clipName] {
        if (onAddToPalette)
            onAddToPalette(this, clipName, nullptr, 0);
    });
    separator();
    // The submenu made on the previous opening is deleted before a new one is built, so only one
    // exists at a time.
    delete m_colorValueMenu;
    m_colorValueMenu = new QMenu(QStringLiteral("Copy Color Value"), menuValue);
    m_colorValueMenu->setObjectName(QStringLiteral("mnuCopyColorValue"));
    if (hasColor && onFillColorValueMenu)
        onFillColorValueMenu(this, m_colorValueMenu, color);
    m_colorValueMenu->menuAction()->setEnabled(hasColor);
    menuValue->insertMenu(before, m_colorValueMenu);
    QAction* copySwatch = insert(QStringLiteral("Copy Swatch"));
    copySwatch->setEnabled(hasColor);
    connect(copySwatch, &QAction::triggered, this, [this, color] {
        if (onCopySwatch)
            onCopySwatch(this, color);
    });
    separator();
    // Pick... is offered only over a swatch clip with a named fill (one not starting with '#')
    // under the cursor; EyeDropColor then gives the picked colour to that fill.
    if (!m_fillUnderMouse.isEmpty() && !m_fillUnderMouse.startsWith(u'#') && clip.kind == ckSwatch) {
        QAction* pick = insert(QStringLiteral("Pick..."));
        connect(pick, &QAction::triggered, this, [this] {
            if (onEyeDropTool)
                onEyeDropTool(this);
        });
        separator();
    }
}

void TestPatternsPage::EyeDropColor(EventSource*, Rgb color, bool& done, bool, int)
{
    // The colour is assigned only when the menu was opened over a swatch with a named fill. done
    // tells the caller the colour was used. DoChange runs in every case.
    if (ParseClipName(ClipName()).kind == ckSwatch && !m_fillUnderMouse.isEmpty()) {
        AssignColor(m_fillUnderMouse, color);
        done = true;
    }
    DoChange(this);
}

void TestPatternsPage::PlayerDragOver(
    MoviePlayer* sender, const ColorDrag* source, int x, int y, int, bool& accept)
{
    // Defaults to refusing the drop. Over an empty area it is accepted only with Shift, which
    // PlayerDragDrop treats as setting the background. Clip names starting with '#', '_' or '|'
    // refuse drops.
    accept = false;
    if (!source || !sender)
        return;
    const QString answer = ClipAt(*sender, x, y);
    if (IsNoClip(answer)) {
        accept = KeyboardState().testFlag(Qt::ShiftModifier);
        return;
    }
    const QChar first = answer.front();
    accept = first != u'#' && first != u'_' && first != u'|';
}

void TestPatternsPage::PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y)
{
    if (!source || !sender)
        return;
    const Qt::KeyboardModifiers keys = KeyboardState();
    const QString answer = ClipAt(*sender, x, y);
    // The fill is the part of the clip name before the first '_', as in "Fill_12_34"; only names
    // that pass IsFillName take colours.
    const QString fill = IsNoClip(answer) ? QString() : answer.section(u'_', 0, 0);
    const bool isFill = !fill.isEmpty() && IsFillName(fill);
    BeginUpdate();
    // Without Ctrl, Shift sets the background; otherwise the colour is assigned to the fill. With
    // Ctrl, a drag from a formula square (elementIndex ≥ 0) links the fill to that element at the
    // point in the clip name's second and third parts, so "Fill_12_34" gives (12, 34). Parts that
    // are not numbers become 0.
    if (!keys.testFlag(Qt::ControlModifier)) {
        if (keys.testFlag(Qt::ShiftModifier))
            SetBackgroundColor(source->color);
        else if (isFill)
            AssignColor(fill, source->color);
    } else if (source->elementIndex >= 0 && isFill) {
        bool okX = false, okY = false;
        int px = answer.section(u'_', 1, 1).toInt(&okX);
        int py = answer.section(u'_', 2, 2).toInt(&okY);
        LinkColor(fill, source->color, source->elementIndex, okX ? px : 0, okY ? py : 0);
    }
    // EndUpdate runs even when the drop changed nothing.
    EndUpdate(this, true);
}

void TestPatternsPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Only Alt with the left button does anything, and only when the host accepts a base colour.
    if (!sender || button != Qt::LeftButton || !shift.testFlag(Qt::AltModifier) || !onSetBaseColor)
        return;
    const QString answer = ClipAt(*sender, x, y);
    if (IsNoClip(answer))
        return;
    // A '#' clip carries its colour in its name. For a fill, the colour currently resolved for
    // that fill is used.
    if (answer.startsWith(u'#')) {
        const ParsedClipName clip = ParseClipName(answer);
        if (clip.color != kNoClipColor)
            onSetBaseColor(this, clip.color, true);
        return;
    }
    const QString fill = answer.section(u'_', 0, 0);
    if (IsFillName(fill))
        onSetBaseColor(this, ResolvedColor(fill), true);
}

void TestPatternsPage::PrepareDragObject(ColorDrag& dragObject, const QString& clipName)
{
    const ParsedClipName clip = ParseClipName(clipName);
    // Only formula-bar clips give an element index. Every other clip gets -1, which PlayerDragDrop
    // reads as unable to link.
    dragObject.elementIndex = clip.kind == ckFormula ? clip.number : -1;
    dragObject.dragKind = 1;
    dragObject.gridRows = 0;
    dragObject.gridCols = 0;
}

void TestPatternsPage::CopyColorsToPalette(Palette*, Palette* dest, int)
{
    if (!dest)
        return;
    // With no assignments, the user is told so and nothing is added.
    if (m_assignments.isEmpty()) {
        ShowMessage(QStringLiteral("No colors have been assigned"));
        return;
    }
    for (const QString& line : m_assignments) {
        const QString name = line.section(u'=', 0, 0);
        const Rgb color = ResolvedColor(name);
        // Colours already in dest are skipped, so two fills of the same colour add one swatch,
        // captioned with the first fill's name.
        if (dest->IndexOf(color) >= 0)
            continue;
        Swatch* swatch = dest->Add();
        swatch->SetColor(color);
        swatch->SetCaption(name);
    }
}

// -- Settings. --

void TestPatternsPage::LoadSettings(const QStringList& settings)
{
    const bool wasUpdating = Updating();
    BeginUpdate();
    QString text;
    if (ReadSetting(settings, QStringLiteral("ArtisticWheel"), text))
        cbColorWheel->setCurrentIndex(text.trimmed() == QLatin1String("0") ? 0 : 1);
    if (ReadSetting(settings, QStringLiteral("ColorVisionType"), text)) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Values that are not numbers or are out of range are ignored.
        if (ok && value >= 0 && value < kColorVisionTypeCount)
            SetColorVisionType(static_cast<ColorVisionKind>(value));
    }
    if (ReadSetting(settings, QStringLiteral("Testptn_Template"), text))
        m_templateSetting = text.trimmed();
    if (!wasUpdating)
        EndUpdate(this, false);
}

void TestPatternsPage::SaveSettings(QStringList& settings)
{
    // No settings are written while no template is loaded.
    if (!HasTemplate())
        return;
    WriteSetting(settings, QStringLiteral("ArtisticWheel"), QString::number(GetArtisticWheel() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ColorVisionType"), QString::number(static_cast<int>(ColorVisionType())));
    WriteSetting(settings, QStringLiteral("Testptn_Template"), m_template.Path());
    WriteSetting(settings, QStringLiteral("Testptn_ColorAssignments"),
        m_assignments.isEmpty() ? QStringLiteral(" ") : DelimitedText(m_assignments));
    WriteSetting(settings, QStringLiteral("Testptn_ShowFormulaBar"), QString::number(ShowFormulaBar() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("Testptn_ShowLinkedColors"), QString::number(ShowLinkedColors() ? 1 : 0));
    if (const ColorFormula* formula = CurrentFormula())
        WriteSetting(settings, QStringLiteral("Testptn_ColorFormula"), formula->Title());
    WriteSetting(settings, QStringLiteral("Testptn_BackgroundColor"), ColorSettingText(GetBackgroundColor()));
    const Rgb outline = GetOutlineColor();
    // With no outline, black is written as the colour and ShowOutline as 0; CurrentState uses the
    // same kNoOutline test.
    WriteSetting(settings, QStringLiteral("Testptn_OutlineColor"),
        ColorSettingText(outline == kNoOutline ? clBlack : outline));
    WriteSetting(settings, QStringLiteral("Testptn_ShowOutline"), QString::number(outline != kNoOutline ? 1 : 0));
    // Also saves the template's config, so every settings save writes the .ccxg beside the
    // template.
    LeaveTemplate();
}

// -- The template pop-up. --

void TestPatternsPage::btnLoadTestPatternClick()
{
    // No second pop-up opens while one is still tracked, or within kPopupGuardMs of the last
    // close.
    if (m_popup || (m_popupClosed.isValid() && m_popupClosed.elapsed() < kPopupGuardMs))
        return;
    auto* popup = new TemplatePopupWidget(
        this,
        [this](const QString& path) {
            // Choosing the template already shown does nothing, so its state is not saved and
            // reloaded. The QFileInfo comparison compares the files, not the path strings as
            // written.
            if (HasTemplate() && QFileInfo(path) == QFileInfo(m_template.Path()))
                return;
            LoadTemplate(path);
        },
        [this] { m_popupClosed.start(); });
    m_popup = popup;
    QTreeWidget* tree = popup->tree;
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Test Patterns")});
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    QTreeWidgetItem* selected = nullptr;
    // Adds one item per movie file in dir and remembers the item for the current template, so it
    // can be selected below.
    auto addFiles = [&](QTreeWidgetItem* parent, const QDir& dir) {
        for (const QString& file : SwfFilesIn(dir)) {
            auto* item = new QTreeWidgetItem(parent, {QFileInfo(file).completeBaseName()});
            item->setData(0, Qt::UserRole, file);
            item->setToolTip(0, QDir::toNativeSeparators(file));
            if (HasTemplate() && QFileInfo(file) == QFileInfo(m_template.Path()))
                selected = item;
        }
    };
    const QDir folder(TestPatternFolder());
    addFiles(root, folder);
    // Each subfolder returned by SubfoldersOf becomes a bold folder node directly under the root.
    for (const QFileInfo& sub : SubfoldersOf(folder)) {
        auto* node = new QTreeWidgetItem(root, {sub.fileName()});
        node->setFont(0, bold);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        addFiles(node, QDir(sub.absoluteFilePath()));
    }
    root->setExpanded(true);
    // The parents of the current template's item are expanded so the item is visible when it is
    // selected.
    if (selected) {
        for (QTreeWidgetItem* p = selected->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->setCurrentItem(selected);
    }

    // The pop-up opens below the button when it fits above the bottom of the screen's usable area.
    // Otherwise its bottom edge lines up with the button's top and its left edge with the button's
    // right edge. With no screen, a fixed 4096-pixel area is assumed.
    const QPoint below = btnLoadTestPattern->mapToGlobal(QPoint(0, btnLoadTestPattern->height()));
    const QScreen* screen = btnLoadTestPattern->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    if (below.y() + popup->height() <= available.bottom())
        popup->move(below);
    else
        popup->move(btnLoadTestPattern->mapToGlobal(QPoint(btnLoadTestPattern->width(), 0))
            - QPoint(0, popup->height()));
    popup->show();
    tree->setFocus();
}

// -- The scene. --

void TestPatternsPage::BuildMessageScene(Scene& scene, QSizeF size, bool templateButNoFormula)
{
    // The caption is centred across the width and vertically centred using its own height th.
    swf::TextStyle title;
    title.font = QStringLiteral("Trebuchet MS");
    title.size = 40;
    title.color = {0xCC, 0, 0, 255};
    title.centred = true;
    const QString caption = templateButNoFormula ? QStringLiteral("No color formula loaded")
                                                 : QStringLiteral("No test pattern loaded");
    const double th = scene.MeasureText(caption, title).height();
    swf::Placement at;
    at.x = size.width() / 2;
    at.y = (size.height() - th) / 2;
    scene.AddText(caption, title, at);

    swf::TextStyle detail = title;
    detail.size = 26;
    detail.color = {0x66, 0x66, 0x66, 255};
    const double dh = scene.MeasureText(QStringLiteral("Xg"), detail).height();
    // The reason sits two caption heights below the caption's top, the missing file four heights
    // below, and otherwise the detail (its first 120 characters) 1.5 detail lines below the
    // reason. With at.y = 200, th = 50 and dh = 30, these land at 300, 400 and 345.
    if (!m_reason.isEmpty()) {
        swf::Placement r = at;
        r.y = at.y + 2 * th;
        scene.AddText(m_reason, detail, r);
    }
    if (!m_missingFile.isEmpty()) {
        swf::Placement r = at;
        r.y = at.y + 4 * th;
        scene.AddText(QDir::toNativeSeparators(m_missingFile), detail, r);
    } else if (!m_reasonDetail.isEmpty()) {
        swf::Placement r = at;
        r.y = at.y + 2 * th + 1.5 * dh;
        scene.AddText(m_reasonDetail.left(120), detail, r);
    }
}

bool TestPatternsPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel*, Palette* matching)
{
    // Without a palette from the caller, a page-owned palette receives the fill list, so the steps
    // below always have one.
    if (!matching) {
        if (!m_ownMatching)
            m_ownMatching = std::make_unique<Palette>();
        matching = m_ownMatching.get();
    }
    // An empty file name means a build for the player; otherwise the movie is written to that
    // file.
    const bool forPlayer = fileName.isEmpty();
    ColorFormula* formula = CurrentFormula();

    // 2. Nothing to recolour: say why.
    if (!HasTemplate() || !formula) {
        // Shows "No color formula loaded" when a template exists without a formula, and "No test
        // pattern loaded" otherwise. m_capture is filled only for a player build. The result is
        // true only when the scene was shown and no update is in progress.
        Scene scene(QSizeF(size), forPlayer);
        scene.SetBackgroundColor(GetBackgroundColor());
        BuildMessageScene(scene, QSizeF(size), HasTemplate());
        if (forPlayer && m_capture)
            *m_capture = scene.FinishToBytes();
        const bool shown = scene.Finish(playerValue, fileName, 0, 0);
        return shown && !Updating();
    }

    // 3a. The template's stage, with the formula bar above it.
    const QSizeF stage = m_template.StageSize();
    const bool bar = ShowFormulaBar();
    const FormulaBarGeometry geometry = ComputeFormulaBar(stage.width());
    const double barHeight = bar ? geometry.height : 0;
    // A file keeps at least the template's own version, so that its tags mean what they did.
    const int version = forPlayer ? Scene::kPlayerVersion : std::max(Scene::kFileVersion, m_template.Version());
    // The scene grows by the bar height, and the template is shifted down by the same amount
    // through options.shiftY.
    Scene scene(QSizeF(stage.width(), stage.height() + barHeight), forPlayer, version);
    scene.SetBackgroundColor(GetBackgroundColor());

    // 3b.
    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Detailed);

    // 3c. The element colours.
    const bool artistic = GetArtisticWheel();
    // The formula is told the wheel mode. With the artistic wheel, the base HSB goes through the
    // formula's HSBToArtistic before SetBaseHSB.
    formula->SetTransferMode(artistic);
    HSB base = BaseHSB();
    if (artistic)
        formula->Transfer().HSBToArtistic(base.h, base.s, base.b, true);
    formula->SetBaseHSB(base.h, base.s, base.b);

    // 3d. The formula bar.
    const ColorVisionKind vision = ColorVisionType();
    const Rgb outline = GetOutlineColor();
    if (bar) {
        // The bar's background reaches 4000 pixels past the stage on the left, right and top. A
        // shadow line marks its lower edge, and a slightly darker inset panel holds the squares.
        const Rgb face = ColorToRGB(clBtnFace);
        const swf::Rgba shadow = swf::Rgba::FromColor(ColorToRGB(clBtnShadow));
        const double wt = stage.width();
        scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(-4000, -4000), QPointF(wt + 4000, barHeight))),
            swf::ShapeStyle::Filled(swf::Rgba::FromColor(face)));
        swf::Path line;
        line.MoveTo(QPointF(-4000, barHeight));
        line.LineTo(QPointF(wt + 4000, barHeight));
        scene.AddShape(line, swf::ShapeStyle {std::nullopt, 1, shadow});
        scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(5, 5), QPointF(wt - 5, geometry.cell + 15))),
            swf::ShapeStyle::Filled(swf::Rgba::FromColor(AdjustColor(face, akDarker, 0.05))));
        for (int e = 0; e < formula->Count(); ++e) {
            const Rgb color = formula->Elements(e)->color;
            const QRectF square(geometry.SquareX(e), 10, geometry.cell, geometry.cell);
            // Each square is a clip whose name encodes ckFormula, the element index and its
            // colour, which PrepareDragObject reads back through ParseClipName. The square is
            // drawn as it looks under the current colour vision type.
            scene.AddClip(swf::Path::Rectangle(square),
                swf::ShapeStyle::Outlined(Scene::DrawnColor(color, vision), 1, shadow), ::ClipName(ckFormula, e, color));
        }
        if (ShowLinkedColors()) {
            const swf::Rgba ink = Scene::DrawnColor(outline == kNoOutline ? clBlack : outline);
            for (const QString& text : m_assignments) {
                Assignment a;
                // Skips lines that do not parse, are not links, or point to an element outside
                // this formula, for example after switching to a formula with fewer elements.
                if (!ParseAssignmentLine(text, a) || !a.link || a.element < 0 || a.element >= formula->Count())
                    continue;
                // A line runs from the element's square centre to the stored point, with 2-pixel
                // dots at both ends.
                const QPointF from = geometry.SquareCentre(a.element);
                const QPointF to(a.x, a.y);
                swf::Path link;
                link.MoveTo(from);
                link.LineTo(to);
                scene.AddShape(link, swf::ShapeStyle {std::nullopt, 1, ink});
                scene.AddShape(swf::Path::Circle(from, 2), swf::ShapeStyle::Filled(ink));
                scene.AddShape(swf::Path::Circle(to, 2), swf::ShapeStyle::Filled(ink));
            }
        }
    }

    // 3e. The template, recoloured, under the bar objects (which move to depth 6000 on).
    RecolorOptions options;
    // A linked fill takes its element's current colour, so it follows changes to the formula. A
    // plain assignment, or a link to a missing element, uses the stored colour. A key with no
    // assignment yields nullopt.
    options.resolve = [this, formula](const QString& key) -> std::optional<Rgb> {
        if (const std::optional<Assignment> a = FindAssignment(key)) {
            if (a->link && a->element >= 0 && a->element < formula->Count())
                return formula->Elements(a->element)->color;
            return a->color;
        }
        return std::nullopt;
    };
    options.outlineColor = outline;
    options.visionType = vision;
    options.interactive = forPlayer;
    options.shiftY = barHeight;
    std::vector<FillColor> fills;
    // RecolorTags also fills fills with each fill's key and colour, which are used for pruning and
    // for the matching palette.
    std::vector<swf::Tag> templateTags = RecolorTags(m_template, options, version, &fills);

    // m_reason is cleared on every successful load, so it is non-empty here only after a refused
    // load. The strip is 26 pixels tall at the foot of the movie, with its text 4 pixels below the
    // strip's top.
    if (!m_reason.isEmpty()) {
        // A template the user chose was refused while this one stays: a strip at the foot.
        const double strip = 26;
        const double top = stage.height() + barHeight - strip;
        scene.AddShape(swf::Path::Rectangle(QRectF(0, top, stage.width(), strip)),
            swf::ShapeStyle::Filled({0xFF, 0xF4, 0xCC, 235}));
        swf::TextStyle note;
        note.font = QStringLiteral("Trebuchet MS");
        note.size = 14;
        note.color = {0xCC, 0, 0, 255};
        swf::Placement at;
        at.x = 8;
        at.y = top + 4;
        scene.AddText(QStringLiteral("%1 was not loaded. %2").arg(m_refusedFile, m_reason), note, at);
    }
    if (m_template.Fills().isEmpty()) {
        // Shown, but nothing in it can take a colour: say so over it.
        swf::TextStyle note;
        note.font = QStringLiteral("Trebuchet MS");
        note.size = 16;
        note.color = {0xCC, 0, 0, 255};
        swf::Placement at;
        at.x = 8;
        at.y = barHeight + 8;
        scene.AddText(QString::fromLatin1(kNoFillsText), note, at);
    }

    // The scene's tags come first, without their frame and end tags, with placements raised by
    // kFormulaBarDepth − 1. The template's tags follow, and its frames are counted.
    swf::Movie movie = scene.Finish();
    std::vector<swf::Tag> tags;
    tags.reserve(movie.tags.size() + templateTags.size() + 2);
    for (swf::Tag& tag : movie.tags) {
        if (tag.code == swf::tcShowFrame || tag.code == swf::tcEnd)
            continue;
        if (swf::PlaceObject* place = tag.As<swf::PlaceObject>())
            place->depth = static_cast<std::uint16_t>(place->depth + kFormulaBarDepth - 1);
        tags.push_back(std::move(tag));
    }
    int frames = 0;
    for (swf::Tag& tag : templateTags) {
        if (tag.code == swf::tcShowFrame)
            ++frames;
        tags.push_back(std::move(tag));
    }
    // A ShowFrame is added when the template has no frames or does not end with one, so its last
    // placements are shown; End always closes the list. A template of 3 frames ending in ShowFrame
    // keeps a frame count of 3.
    if (frames == 0 || tags.back().code != swf::tcShowFrame) {
        tags.push_back(swf::Tag::Make(swf::ShowFrame {}));
        ++frames;
    }
    tags.push_back(swf::Tag::Make(swf::End {}));
    movie.tags = std::move(tags);
    movie.header.frameCount = static_cast<std::uint16_t>(frames);
    // Frame rate and stage come from the template. The height grows by the bar in twips: a
    // 44-pixel bar adds 880 at the SWF standard of 20 twips per pixel.
    movie.header.frameRate = m_template.Movie().header.frameRate;
    swf::Rect frame = m_template.Movie().header.frameRect;
    frame.yMax += static_cast<std::int32_t>(std::lround(barHeight * swf::kTwipsPerPixel));
    movie.header.frameRect = frame;

    // 3f. Assignments of fills this template lacks go.
    PruneAssignments(fills);
    // The matching palette is rebuilt with one swatch per fill, coloured as seen under the vision
    // type and captioned with the fill key.
    m_lastFills = fills;
    matching->BeginUpdate();
    matching->Clear();
    for (const FillColor& fill : fills) {
        Swatch* swatch = matching->Add();
        swatch->SetColor(SimulateColorVision(fill.color, vision));
        swatch->SetCaption(fill.key);
    }
    matching->EndUpdate();

    // 4.
    if (!forPlayer) {
        // For a file build, a write failure throws ESceneWriteError, with a generic message when
        // SaveMovie gives none. Success returns false because nothing is shown.
        QString error;
        if (!swf::SaveMovie(movie, fileName, &error))
            throw ESceneWriteError(error.isEmpty() ? QStringLiteral("Cannot write %1").arg(fileName) : error);
        return false;
    }
    const QByteArray bytes = swf::WriteMovie(movie);
    if (m_capture)
        *m_capture = bytes;
    if (playerValue) {
        playerValue->SetScaleMode(0);
        playerValue->SetAlignMode(0);
        // The background colour is passed with its red and blue swapped.
        playerValue->SetBackgroundColor(static_cast<int>(SwapRedBlue(ColorToRGB(GetBackgroundColor()))));
        playerValue->LoadMovie(0, bytes);
    }
    // True only while no update is in progress.
    return !Updating();
}

QByteArray TestPatternsPage::BuildPlayerMovie(QSize size)
{
    // m_capture points at this local only for the duration of the call. An empty file name makes
    // BuildScene a player build, and both of its player branches fill m_capture. The pointer is
    // reset afterwards so later builds do not write into a dead local. No player is given, so
    // nothing is loaded.
    QByteArray bytes;
    m_capture = &bytes;
    BuildScene(nullptr, size, QString(), nullptr, nullptr);
    m_capture = nullptr;
    return bytes;
}
