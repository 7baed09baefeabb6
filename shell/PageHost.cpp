#include "shell/PageHost.h"

#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/pages/BlankPage.h"
#include "workarea/pages/AdvancedWheelPage.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/CombinationsPage.h"
#include "workarea/pages/FormulaPage.h"
#include "workarea/pages/HarmoniesPage.h"
#include "workarea/pages/MainMenuPage.h"
#include "workarea/pages/TestPatternsPage.h"
#include "workarea/pages/VariationsPage.h"
#include "workarea/SaveImage.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include <array>

namespace {

// The pages whose units exist are the ones with a class; the rest are reserved so the
// ids, buttons and panel rules stay in one place as the pages arrive.
constexpr std::array<PageEntry, 9> kPages {{
    {pgBlank, &CreatePage<BlankPage>, false, nullptr, false},
    {pgMainMenu, &CreatePage<MainMenuPage>, false, "AdvToolBarButton07", false},
    {pgHarmonies, &CreatePage<HarmoniesPage>, true, "AdvToolBarButton08", false},
    {pgAdvancedWheel, &CreatePage<AdvancedWheelPage>, true, "AdvToolBarButton09", false},
    {pgVariations, &CreatePage<VariationsPage>, true, "AdvToolBarButton10", true},
    {pgColorBlender, &CreatePage<BlenderPage>, true, "AdvToolBarButton11", true},
    {pgTestPatterns, &CreatePage<TestPatternsPage>, true, "AdvToolBarButton12", false},
    {pgFormula, &CreatePage<FormulaPage>, true, "AdvToolBarButton13", false},
    {pgCombinations, &CreatePage<CombinationsPage>, true, "AdvToolBarButton14", false},
}};

} // namespace

std::span<const PageEntry> PageRegistry()
{
    return kPages;
}

const PageEntry* FindPage(int id)
{
    for (const PageEntry& entry : kPages)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

QString SceneTimingText(double seconds)
{
    return QStringLiteral("时间: %1 sek").arg(seconds, 0, 'f', 4);
}

PageHost::PageHost(PageHostWindow& window, MoviePlayer& player, QWidget& propertiesClient)
    : m_window(window)
    , m_player(player)
    , m_propertiesClient(propertiesClient)
{
}

PageHost::~PageHost()
{
    ClosePage();
}

void PageHost::ClosePage()
{
    ::ClosePage(m_page, m_window);
}

void PageHost::ShowPage(int pageValue, bool force)
{
    if (!force && pageValue == m_displayMode)
        return;
    m_pageSwitching = true;
    m_displayMode = pageValue;
    m_previousPage = 0;
    ClosePage();

    const PageEntry* entry = FindPage(pageValue);
    if (entry) {
        m_window.SetPropertiesVisible(entry->showsProperties);
        m_window.SetPageButton(entry->toolButton);
    }
    if (entry && entry->class_) {
        // A page's settings carry the base colour it was last shown with, and bring it back
        // until the user chooses a colour: from then on the chosen colour is the base colour,
        // whichever page shows it.
        const Rgb chosen = m_window.BaseColor();
        m_baseColorChosen = m_baseColorChosen || (m_colorAfterOpen && chosen != *m_colorAfterOpen);
        m_page = OpenPage(entry->class_, &m_propertiesClient, m_window);
        if (m_baseColorChosen && m_window.BaseColor() != chosen)
            m_window.SetBaseColor(chosen);
        m_colorAfterOpen = m_window.BaseColor();
        // A base colour the page's settings set while it was opening reached the window
        // before the page was ours to hand it to.
        m_page->SetBaseHSB(m_window.PageBaseHSB());
        m_page->SetShowMainMenu(m_window.ShowMainMenu());
        // Narrower than its controls, the panel scrolls instead of cutting them off.
        m_propertiesClient.setMinimumWidth(m_page->RequiredWidth());
        bool lesson = false;
        m_window.ResourceMovie(QStringLiteral("TH000"), lesson);
        m_page->SetLessonAvailable(lesson);
    } else {
        // No page behind this id yet: the previous page's scene must not stay live under
        // it, answering clicks for a page that is gone.
        m_player.Unload();
    }

    m_window.RefreshGamut();
    m_pageSwitching = false;
    RefreshScene();
}

void PageHost::RefreshScene()
{
    if (m_pageSwitching)
        return;
    QElapsedTimer timer;
    if (m_showTiming)
        timer.start();

    if (m_sceneState == 3 && m_page) {
        m_page->SetShowMainMenu(m_window.ShowMainMenu());
        if (auto* menu = qobject_cast<MainMenuPage*>(m_page))
            for (int number = 2; number < MainMenuPage::kShowOnStartupCommand; ++number)
                menu->SetCommandAvailable(number, m_window.MainMenuCommandAvailable(number));
        const PageEntry* entry = FindPage(m_displayMode);
        Palette* matching = m_window.PageMatching();
        bool build = entry != nullptr;
        QSize size = m_sceneSize;
        if (entry && entry->buildsWithViewSize)
            size = m_player.size();
        if (m_displayMode == pgCombinations && matching) {
            // The combinations table shows the current palette with the base colour in
            // front of it.
            matching->BeginUpdate();
            matching->Clear();
            if (Palette* current = m_window.CurrentPalette())
                for (int i = 0; i < current->Count(); ++i)
                    matching->Add()->Assign(*current->Colors(i));
            matching->Insert(0)->SetColor(m_window.BaseColor());
            matching->EndUpdate();
        }
        if (build) {
            ++m_scenesBuilt;
            if (m_page->BuildScene(&m_player, size, QString(), m_window.Transfer(), matching))
                m_player.Repaint();
        }
    }

    if (m_showTiming)
        m_window.SetStatusText(0, SceneTimingText(timer.nsecsElapsed() / 1e9));
}

void PageHost::PlayResourceMovie(const QString& nameValue, const QString& arg1, const QString& arg2)
{
    bool found = false;
    const QByteArray bytes = m_window.ResourceMovie(nameValue, found);
    if (!found) {
        // A movie the program does not carry leaves the scene as it is rather than blank.
        m_previousPage = 0;
        return;
    }
    m_player.LoadMovie(0, bytes);
    m_player.CallFunction(QStringLiteral("<invoke name=\"SelectPage\" returntype=\"xml\"><arguments><string>%1</string>"
                                        "<string>%2</string></arguments></invoke>")
                             .arg(arg1.toHtmlEscaped(), arg2.toHtmlEscaped()));
}

void PageHost::PlayMovie(const QString& name, const QString& arg1, const QString& arg2)
{
    m_player.SetScaleMode(3);
    const bool wide = m_player.width() >= 640;
    const bool high = m_player.height() >= 440;
    m_player.SetAlignMode(wide && high ? 0 : wide ? 4 : high ? 1 : 5);
    m_previousPage = m_displayMode;
    PlayResourceMovie(name, arg1, arg2);
}

void PageHost::WorkAreaResized()
{
    if (m_page && m_page->NeedsViewSize())
        RefreshScene();
}

void PageHost::HandleCommand(const QString& command, const QString& argument)
{
    if (command == QLatin1String("CM_01")) {
        const ParsedClipName clip = ParseClipName(argument);
        if (clip.kind == ckSwatch || clip.kind == ckFormula) {
            m_rolloverClip = argument;
            m_window.ShowColorInfo(clip.color);
            // Pages that show colours in pairs add the pair's contrast figures.
            if (m_page)
                if (const std::optional<::Page::ColorPair> pair = m_page->ColorPairAt(m_player.Stage().Mouse()))
                    m_window.ShowColorPairInfo(pair->text, pair->background);
        } else if (m_page && m_page->KeepsRolloverOf(clip)) {
            // A clip without a colour that the page's menu still answers to.
            m_rolloverClip = argument;
        }
    } else if (command == QLatin1String("CM_02")) {
        if (!m_clipDragging)
            m_rolloverClip.clear();
        m_window.ClearColorInfo();
    } else if (command == QLatin1String("CM_03")) {
        PressClip(argument);
    } else if (command == QLatin1String("CM_04")) {
        // A release inside the clip: the press already did what there is to do. A drag
        // that never started is over, though.
        if (!m_player.Dragging())
            m_clipDragging = false;
    } else if (command == QLatin1String("CM_05")) {
        if (!m_player.Dragging())
            m_clipDragging = false;
        m_window.ClearColorInfo();
    } else if (command == QLatin1String("CM_06")) {
        m_sceneState = 3;
        const PageRequest request = ParsePageRequest(argument);
        if (request.number >= 0)
            ShowPage(request.number, false);
        if (m_page)
            m_page->ExecuteCommand(request.text);
        RefreshScene();
    }
}

void PageHost::PressClip(const QString& argument)
{
    const ParsedClipName clip = ParseClipName(argument);
    switch (clip.kind) {
    case ckSwatch:
    case ckFormula:
        m_clipDragging = true;
        m_pressedColor = clip.color;
        m_pressedClip = argument;
        // The player watches the pointer from here on; the drag itself begins in
        // StartPlayerDrag once the pointer has moved far enough, late enough.
        m_player.BeginDrag(false, kPlayerDragDelayMs);
        break;
    case ckCommand:
        if (clip.number == 1)
            ShowPage(pgMainMenu, true);
        else
            m_window.RunMainMenuCommand(clip.number);
        break;
    case ckLesson: {
        m_previousPage = m_displayMode;
        m_displayMode = pgInformationMovie;
        m_window.SetPageButton(nullptr);
        bool found = false;
        const QByteArray bytes = m_window.ResourceMovie(clip.text, found);
        if (found) {
            m_player.LoadMovie(0, bytes);
            m_player.GotoFrame(clip.number);
        } else {
            m_player.Unload();
        }
        m_window.ClearColorInfo();
        break;
    }
    case ckBack:
        if (m_previousPage != 0)
            ShowPage(m_previousPage, true);
        break;
    default: break;
    }
}

QMimeData* PageHost::StartPlayerDrag()
{
    if (!m_clipDragging || m_pressedColor == kNoClipColor)
        return nullptr;
    const ParsedClipName clip = ParseClipName(m_pressedClip);
    ColorDrag drag;
    drag.color = m_pressedColor;
    drag.sourceControl = &m_player;
    drag.sourceIndex = clip.number;
    drag.clipName = m_pressedClip;
    drag.sourcePalette = m_window.PageMatching();
    drag.dragKind = 1;
    if (m_page)
        m_page->PrepareDragObject(drag, m_pressedClip);
    m_pressedColor = kNoClipColor;
    m_window.FocusWorkArea();
    return EncodeColorDrag(drag);
}

void PageHost::EndPlayerDrag()
{
    m_clipDragging = false;
}

void PageHost::PopulatePlayerMenu(QMenu& menu)
{
    menu.clear();
    QObject::connect(
        menu.addAction(QStringLiteral("Copy as Bitmap")), &QAction::triggered, &menu, [this] { CopyPlayerPicture(); });
    QAction* save = menu.addAction(QStringLiteral("Save Image to File"));
    save->setEnabled(m_page != nullptr);
    QObject::connect(save, &QAction::triggered, &menu, [this] {
        if (m_page && m_page->onSaveImage)
            m_page->onSaveImage(m_page);
    });
    if (m_page)
        m_page->PopulatePlayerMenu(&menu, m_rolloverClip, &m_player);
    // The page's colours go out through the same dialog as the palette's.
    menu.addSeparator();
    QObject::connect(menu.addAction(QStringLiteral("Copy Special...")), &QAction::triggered, &menu,
        [this] { m_window.ShowCopySpecial(false); });
    QObject::connect(menu.addAction(QStringLiteral("Export...")), &QAction::triggered, &menu,
        [this] { m_window.ShowCopySpecial(true); });
}

void PageHost::CopyPlayerPicture()
{
    QApplication::clipboard()->setImage(m_player.FrameImage());
}

void PageHost::PlayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    if (m_page)
        m_page->PlayerMouseDown(&m_player, button, modifiers, position.x(), position.y());
}

void PageHost::PlayerDragOver(const QMimeData* data, QPoint position, int state, bool& accept)
{
    if (!m_page) {
        accept = false;
        return;
    }
    const std::optional<ColorDrag> drag = DecodeColorDrag(data);
    m_page->PlayerDragOver(&m_player, drag ? &*drag : nullptr, position.x(), position.y(), state, accept);
}

void PageHost::PlayerDragDrop(const QMimeData* data, QPoint position)
{
    if (!m_page)
        return;
    const std::optional<ColorDrag> drag = DecodeColorDrag(data);
    m_page->PlayerDragDrop(&m_player, drag ? &*drag : nullptr, position.x(), position.y());
}

void PageHost::PlayerDblClick()
{
    if (const std::optional<Rgb> color = m_window.InspectedColor())
        m_window.AddColorToPalette(*color);
}
