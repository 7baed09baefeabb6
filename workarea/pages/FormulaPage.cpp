#include "workarea/pages/FormulaPage.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"
#include "workarea/pages/SceneText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <numbers>

const char* const kFormulaStyleNames[kFormulaStyleCount] = {"Squares", "Circles", "Triangles", "Hexagons", "Stars"};

namespace {

constexpr FormulaShapeStyle kInitialStyle = fsHexagons;
const QSize kStage(1000, 1000);
const char* const kNoFormulaText = "No color formula loaded";
const char* const kNoDescriptionText = "- no description available for this color formula -";

bool ReadIntSetting(const QStringList& settings, const QString& name, int& valueOut)
{
    QString text;
    if (!Page::ReadSetting(settings, name, text))
        return false;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        valueOut = value;
    return ok;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QComboBox* NewList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setEditable(false);
    return combo;
}

// A star of Points points alternating between the two radii, the first point at StartAngle.
// With both radii equal it is a regular polygon of 2 × Points corners.
void DrawStar(swf::Path& path, QPointF centre, double outer, double inner, int points, double startAngle)
{
    std::vector<QPointF> corners;
    corners.reserve(static_cast<size_t>(2 * points));
    for (int k = 0; k < 2 * points; ++k) {
        const double a = (startAngle + k * 180.0 / points) * std::numbers::pi / 180;
        const double r = k % 2 == 0 ? outer : inner;
        corners.emplace_back(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    path = swf::Path::Polygon(corners);
}

swf::Path ElementShape(FormulaShapeStyle style, const QRect& cell)
{
    const int c = cell.width();
    const QPointF centre(cell.left() + c / 2.0, cell.top() + c / 2.0);
    swf::Path path;
    switch (style) {
    case fsSquares: path = swf::Path::Rectangle(QRectF(cell)); break;
    case fsCircles: path = swf::Path::Circle(centre, c / 2.0); break;
    case fsTriangles: DrawStar(path, centre, c / 2, c / 4, 3, -90); break;
    case fsHexagons: DrawStar(path, centre, c / 2, c / 2, 3, -90 + 30); break;
    case fsStars: DrawStar(path, centre, c / 2, c / 4, 8, -90); break;
    }
    return path;
}

} // namespace

QPoint FormulaLayout::CellOrigin(int i) const
{
    return {area.left() + shift + (i % FormulaPage::kColumns) * (cell + FormulaPage::kGap),
        area.top() + (i / FormulaPage::kColumns) * (cell + FormulaPage::kGap)};
}

FormulaLayout ComputeFormulaLayout(QSize size, bool showDescription)
{
    const int w = size.width(), h = size.height();
    const int mx = std::min(Round(w / 16.0), 100);
    const int my = Round(h / 16.0);
    FormulaLayout layout;
    // QRect's right/bottom are inclusive; work with left/top and sizes.
    const int left = mx, top = my, width = w - 2 * mx, height = h - 2 * my;
    layout.area = QRect(left, top, std::max(0, width), std::max(0, height));
    int gridHeight = height;
    if (showDescription) {
        gridHeight = height - FormulaPage::kDescriptionHeight;
        if (gridHeight < width)
            layout.shift = (width - gridHeight) / 2;
        const int boxTop = top + gridHeight + FormulaPage::kGap;
        layout.descriptionBox = QRect(left, boxTop, std::max(0, width), std::max(0, top + height - boxTop));
    }
    const int m = std::max(0, std::min(width, gridHeight));
    layout.cell = std::max(0, (m + FormulaPage::kGap) / FormulaPage::kColumns - FormulaPage::kGap);
    return layout;
}

FormulaPage::FormulaPage(QWidget* parent)
    : ColorPage(parent)
    , m_formulas(std::make_unique<ColorFormulaList>())
{
    setObjectName(QStringLiteral("frmPptFormula"));
    BeginUpdate();
    SetMinAdvButtonLeft(520);

    lblColorFormulas = NewLabel(
        this, QStringLiteral("lblColorFormulas"), QStringLiteral("Color &Formula:"), QRect(80, 4, 200, 16));
    cbColorFormulas = NewList(this, QStringLiteral("cbColorFormulas"), QRect(80, 21, 260, 22));
    cbColorFormulas->setMaxVisibleItems(20);
    cbColorFormulas->setToolTip(QStringLiteral("Color formula"));
    lblColorFormulas->setBuddy(cbColorFormulas);

    ckShowDescription = new QCheckBox(QStringLiteral("Show formula description"), this);
    ckShowDescription->setObjectName(QStringLiteral("ckShowDescription"));
    ckShowDescription->setGeometry(352, 22, 180, 20);

    lblStyle = NewLabel(this, QStringLiteral("lblStyle"), QStringLiteral("Style:"), QRect(80, 58, 120, 16));
    cbStyle = NewList(this, QStringLiteral("cbStyle"), QRect(80, 75, 120, 22));
    for (const char* name : kFormulaStyleNames)
        cbStyle->addItem(QString::fromLatin1(name));
    cbStyle->setToolTip(QStringLiteral("Shape of the color swatches"));
    lblStyle->setBuddy(cbStyle);

    lblColorWheel
        = NewLabel(this, QStringLiteral("lblColorWheel"), QStringLiteral("Color &Wheel:"), QRect(212, 58, 110, 16));
    cbColorWheel = NewList(this, QStringLiteral("cbColorWheel"), QRect(212, 75, 110, 22));
    for (const char* name : kColorWheelNames)
        cbColorWheel->addItem(QString::fromLatin1(name));
    cbColorWheel->setToolTip(QStringLiteral("Scientific or artistic color wheel"));
    lblColorWheel->setBuddy(cbColorWheel);

    ckShowDescription->setChecked(true);
    cbStyle->setCurrentIndex(kInitialStyle);
    cbColorWheel->setCurrentIndex(1);

    connect(cbColorFormulas, &QComboBox::currentIndexChanged, this, [this] { cbColorFormulasChange(); });
    connect(cbStyle, &QComboBox::currentIndexChanged, this, [this] { cbStyleChange(); });
    connect(cbColorWheel, &QComboBox::currentIndexChanged, this, [this] { cbColorWheelChange(); });
    connect(ckShowDescription, &QCheckBox::toggled, this, [this] { ckShowDescriptionClick(); });

    EndUpdate(this, false);
}

FormulaPage::~FormulaPage() = default;

ColorFormula* FormulaPage::CurrentFormula() const
{
    return m_formulas->Items(m_current);
}

FormulaShapeStyle FormulaPage::Style() const
{
    return static_cast<FormulaShapeStyle>(std::clamp(cbStyle->currentIndex(), 0, kFormulaStyleCount - 1));
}

bool FormulaPage::ShowDescription() const
{
    return ckShowDescription->isChecked();
}

Qt::KeyboardModifiers FormulaPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

void FormulaPage::cbColorFormulasChange()
{
    m_current = cbColorFormulas->currentIndex();
    DoChange(this);
}

void FormulaPage::cbStyleChange()
{
    DoChange(this);
}

void FormulaPage::ckShowDescriptionClick()
{
    DoChange(this);
}

bool FormulaPage::GetArtisticWheel() const
{
    return cbColorWheel->currentIndex() == 1;
}

void FormulaPage::SetArtisticWheel(bool value)
{
    const QSignalBlocker block(cbColorWheel);
    cbColorWheel->setCurrentIndex(value ? 1 : 0);
}

QStringList FormulaPage::FormulaFiles() const
{
    return {GeneralFormulaFile()};
}

void FormulaPage::PageShown()
{
    bool any = false;
    m_readError.clear();
    for (const QString& file : FormulaFiles()) {
        if (!QFileInfo(file).isFile())
            continue;
        if (!any)
            m_formulas->Clear();
        if (!m_formulas->LoadFromFile(file, any) && m_readError.isEmpty())
            m_readError = m_formulas->LastError();
        m_fileName = file;
        any = true;
    }
    if (!any)
        return;
    FillFormulaList();
}

void FormulaPage::FillFormulaList()
{
    const bool wasUpdating = Updating();
    BeginUpdate();
    {
        const QSignalBlocker block(cbColorFormulas);
        cbColorFormulas->clear();
        for (int i = 0; i < m_formulas->Count(); ++i)
            cbColorFormulas->addItem(m_formulas->Items(i)->Title());
        m_current = m_formulas->Count() > 0 ? 0 : -1;
        const int saved = m_formulaId.isEmpty() ? -1 : m_formulas->IndexOfTitle(m_formulaId);
        if (saved >= 0)
            m_current = saved;
        cbColorFormulas->setCurrentIndex(m_current);
    }
    if (!wasUpdating)
        EndUpdate(this, false);
}

// -- Player. --

void FormulaPage::PopulatePlayerMenu(QMenu* menuValue, const QString& clipName, MoviePlayer*)
{
    if (!menuValue)
        return;
    SetClipName(clipName);
    const ParsedClipName clip = ParseClipName(clipName);
    const Rgb color = clip.color;
    const bool hasColor = clip.kind != ckUnknown && color != kNoClipColor;

    const QList<QAction*> existing = menuValue->actions();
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
    QAction* addAll = insert(QStringLiteral("Add All Colors to Palette"));
    addAll->setEnabled(CurrentFormula() && CurrentFormula()->Count() > 0);
    connect(addAll, &QAction::triggered, this, [this, clipName] {
        if (onAddToPalette)
            onAddToPalette(this, clipName, nullptr, 4);
    });
    separator();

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
}

void FormulaPage::CopyColorsToPalette(Palette*, Palette* dest, int)
{
    ColorFormula* formula = CurrentFormula();
    if (!dest || !formula)
        return;
    for (int i = 0; i < formula->Count(); ++i) {
        const ColorFormulaElement* element = formula->Elements(i);
        Swatch* swatch = dest->Add();
        swatch->SetColor(element->color);
        swatch->SetCaption(element->Title());
        swatch->SetDescription(element->Description());
    }
}

void FormulaPage::PlayerDragOver(MoviePlayer*, const ColorDrag* source, int, int, int, bool& accept)
{
    accept = source && KeyboardState().testFlag(Qt::ShiftModifier);
}

void FormulaPage::PlayerDragDrop(MoviePlayer*, const ColorDrag* source, int, int)
{
    if (!source || !KeyboardState().testFlag(Qt::ShiftModifier))
        return;
    // The background button reports its own change.
    SetBackgroundColor(source->color);
}

void FormulaPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!sender || button != Qt::LeftButton || !shift.testFlag(Qt::AltModifier))
        return;
    const QString name = GetClipNameAt(*sender, QPoint(x, y));
    if (IsNoClip(name))
        return;
    const ParsedClipName clip = ParseClipName(name);
    if (clip.kind == ckSwatch && clip.color != kNoClipColor && onSetBaseColor)
        onSetBaseColor(this, clip.color, true);
}

// -- Settings. --

void FormulaPage::LoadSettings(const QStringList& settings)
{
    const bool wasUpdating = Updating();
    BeginUpdate();

    QString text;
    if (ReadSetting(settings, QStringLiteral("BaseColor"), text) && onSetBaseColor) {
        onSetBaseColor(this, HexToColor(text.trimmed(), clSilver), false);
        if (onGetBaseColor) {
            Rgb base = clSilver;
            onGetBaseColor(this, base);
            SetBaseHSB(ColorToHSB(base));
        }
    }
    LoadSharedColors(settings);
    int value = 0;
    if (ReadIntSetting(settings, QStringLiteral("ArtisticWheel"), value))
        cbColorWheel->setCurrentIndex(value != 0 ? 1 : 0);
    if (ReadIntSetting(settings, QStringLiteral("ColorVisionType"), value) && value >= 0
        && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
    if (ReadSetting(settings, QStringLiteral("Formulae_FormulaID"), text))
        m_formulaId = text;
    if (ReadIntSetting(settings, QStringLiteral("Formulae_ShowDescription"), value))
        ckShowDescription->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("Formulae_Style"), value) && value >= 0 && value < kFormulaStyleCount)
        cbStyle->setCurrentIndex(value);

    if (!wasUpdating)
        EndUpdate(this, false);
}

void FormulaPage::SaveSettings(QStringList& settings)
{
    Rgb base = HSBToColor(BaseHSB().h, BaseHSB().s, BaseHSB().b);
    if (onGetBaseColor)
        onGetBaseColor(this, base);
    WriteSetting(settings, QStringLiteral("BaseColor"), ColorSettingText(base));
    SaveSharedColors(settings);
    WriteSetting(settings, QStringLiteral("ArtisticWheel"), QString::number(GetArtisticWheel() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ColorVisionType"), QString::number(static_cast<int>(ColorVisionType())));
    if (const ColorFormula* formula = CurrentFormula())
        WriteSetting(settings, QStringLiteral("Formulae_FormulaID"), formula->Title());
    WriteSetting(settings, QStringLiteral("Formulae_ShowDescription"), QString::number(ShowDescription() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("Formulae_Style"), QString::number(Style()));
}

// -- The scene. --

bool FormulaPage::BuildScene(
    MoviePlayer* playerValue, QSize, const QString& fileName, ArtisticWheel*, Palette* matching)
{
    if (!matching) {
        if (!m_ownMatching)
            m_ownMatching = std::make_unique<Palette>();
        matching = m_ownMatching.get();
    }
    const bool forPlayer = fileName.isEmpty();
    const QSize size = kStage;
    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(GetBackgroundColor());

    ColorFormula* formula = CurrentFormula();
    if (!formula) {
        matching->Clear();
        scene.SetBackgroundColor(clWhite);
        scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(0, 0), QSizeF(size))),
            swf::ShapeStyle::Filled({255, 255, 255, 255}));
        swf::TextStyle style;
        style.size = 36;
        style.color = {204, 0, 0, 255};
        style.centred = true;
        const QString text = QString::fromLatin1(kNoFormulaText);
        const QSizeF box = scene.MeasureText(text, style);
        swf::Placement at;
        at.x = size.width() / 2.0;
        at.y = (size.height() - box.height()) / 2.0;
        scene.AddText(text, style, at);
        return scene.Finish(playerValue, fileName, 0, 0);
    }

    // 3. The element colours for the base colour on the chosen wheel.
    const bool artistic = GetArtisticWheel();
    formula->SetTransferMode(artistic);
    HSB base = BaseHSB();
    if (artistic)
        formula->Transfer().HSBToArtistic(base.h, base.s, base.b, true);
    formula->SetBaseHSB(base.h, base.s, base.b);

    // 4, 5. The grid.
    const FormulaLayout layout = ComputeFormulaLayout(size, ShowDescription());
    const ColorVisionKind vision = ColorVisionType();
    const Rgb outline = GetOutlineColor();
    const bool outlined = outline != kNoOutline;
    const swf::Rgba outlineRgba = outlined ? Scene::DrawnColor(outline) : swf::Rgba {0, 0, 0, 255};
    const FormulaShapeStyle style = Style();
    matching->BeginUpdate();
    matching->Clear();
    for (int i = 0; i < formula->Count(); ++i) {
        const ColorFormulaElement* element = formula->Elements(i);
        const Rgb drawn = SimulateColorVision(element->color, vision);
        Swatch* swatch = matching->Add();
        swatch->SetColor(drawn);
        swatch->SetCaption(element->Title());
        swatch->SetDescription(element->Description());

        const QRect cell(layout.CellOrigin(i), QSize(layout.cell, layout.cell));
        const swf::ShapeStyle shapeStyle = outlined
            ? swf::ShapeStyle::Outlined(swf::Rgba::FromColor(drawn), 1, outlineRgba)
            : swf::ShapeStyle::Filled(swf::Rgba::FromColor(drawn));
        scene.AddClip(ElementShape(style, cell), shapeStyle, ::ClipName(ckSwatch, i, drawn));
    }
    matching->EndUpdate();

    // 6. The description box.
    if (ShowDescription() && !layout.descriptionBox.isEmpty()) {
        const Rgb background = ColorToRGB(GetBackgroundColor());
        const bool light = ColorToHSL(background).l > 0.5;
        const Rgb boxFill = light ? AdjustColor(background, akDarker, 0.04) : AdjustColor(background, akLighter, 0.1);
        const QRectF box(layout.descriptionBox);
        scene.AddShape(swf::Path::Rectangle(box),
            swf::ShapeStyle::Outlined(swf::Rgba::FromColor(boxFill), 1, outlineRgba));
        swf::TextStyle text;
        text.font = QStringLiteral("Trebuchet MS");
        text.size = 20;
        text.color = light ? swf::Rgba {0, 0, 0, 255} : swf::Rgba {255, 255, 255, 255};
        const QString description = formula->Description().trimmed().isEmpty()
            ? QString::fromLatin1(kNoDescriptionText)
            : formula->Description();
        DrawWrappedText(scene, description, text, box.adjusted(5, 5, -5, -5));
    }

    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Detailed);
    return scene.Finish(playerValue, fileName, 0, 0);
}
