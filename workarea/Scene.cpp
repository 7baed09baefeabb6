#include "workarea/Scene.h"

#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "movie/swf/SwfActions.h"
#include "movie/swf/SwfStream.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

// With a GUI the installed fonts say how large a text is; without one (command-line
// tools, file output on a server) the writer's estimate has to do.
bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QSizeF MeasureWithFonts(const QString& text, const swf::TextStyle& style)
{
    QFont font(style.font);
    font.setPixelSize(std::max(1, Round(style.size)));
    font.setBold(style.bold);
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

}  // namespace

Scene::Scene(QSizeF size, bool forPlayer, int version) : m_size(size), m_forPlayer(forPlayer)
{
    if (version <= 0)
        version = forPlayer ? kPlayerVersion : kFileVersion;
    m_builder.CreateMovie(size.width(), size.height(), kFrameRate, version);
    if (HaveGui())
        m_builder.SetTextMeasurer(MeasureWithFonts);
    SetBackgroundColor(clWhite);
}

void Scene::SetBackgroundColor(Rgb color)
{
    m_background = ColorToRGB(color);
    m_builder.SetBackgroundColor(swf::Rgba::FromColor(m_background));
}

swf::Rgba Scene::DrawnColor(Rgb color, ColorVisionKind visionType, std::uint8_t alpha)
{
    return swf::Rgba::FromColor(SimulateColorVision(ColorToRGB(color), visionType), alpha);
}

swf::Timeline& Scene::Parent()
{
    if (m_sprites.empty())
        return m_builder;
    return m_sprites.back();
}

std::uint16_t Scene::Place(std::uint16_t characterId, const swf::Placement& at)
{
    return Parent().Place(characterId, at);
}

std::uint16_t Scene::Place(std::uint16_t characterId, swf::Placement&& at)
{
    return Parent().Place(characterId, std::move(at));
}

std::uint16_t Scene::AddShape(const swf::ShapeBuilder& shape, const swf::Placement& at)
{
    return Place(m_builder.DefineShape(shape), at);
}

std::uint16_t Scene::AddShape(const swf::Path& path, const swf::ShapeStyle& style)
{
    swf::ShapeBuilder shape;
    shape.Add(path, style);
    return AddShape(shape);
}

std::vector<swf::ClipActionRecord> Scene::ClipActions(const QString& clipName, int version)
{
    struct Event {
        std::uint32_t flag;
        const char* command;
    };
    static constexpr Event events[] = {
        {swf::ceRollOver, kCmdRollOver}, {swf::ceRollOut, kCmdRollOut},
        {swf::cePress, kCmdPress},       {swf::ceRelease, kCmdRelease},
        {swf::ceReleaseOutside, kCmdReleaseOutside},
    };
    const QByteArray name = swf::detail::EncodeString(clipName, version);
    std::vector<swf::ClipActionRecord> actions(std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        actions[i].events = events[i].flag;
        actions[i].actions = swf::FSCommandActionsEncoded(QByteArrayView(events[i].command), name);
    }
    return actions;
}

std::uint16_t Scene::AddClip(const swf::ShapeBuilder& shapeValue, const QString& clipName)
{
    const std::uint16_t shape = m_builder.DefineShape(shapeValue);
    if (!m_forPlayer)
        return Place(shape);
    swf::Placement at;
    at.name = clipName;
    at.clipActions = ClipActions(clipName, Version());
    return Place(m_builder.WrapInSprite(shape), std::move(at));
}

std::uint16_t Scene::AddClip(const swf::Path& path, const swf::ShapeStyle& style, const QString& clipName)
{
    swf::ShapeBuilder shape;
    shape.Add(path, style);
    return AddClip(shape, clipName);
}

std::uint16_t Scene::AddText(const QString& text, const swf::TextStyle& style, const swf::Placement& at)
{
    return Place(m_builder.AddText(text, style).id, at);
}

QSizeF Scene::MeasureText(const QString& text, const swf::TextStyle& style) const
{
    return m_builder.MeasureText(text, style);
}

void Scene::BeginSprite() { m_sprites.push_back(m_builder.NewSprite()); }

std::uint16_t Scene::EndSprite()
{
    if (m_sprites.empty())
        return 0;
    swf::Timeline sprite = std::move(m_sprites.back());
    m_sprites.pop_back();
    return m_builder.DefineSprite(std::move(sprite));
}

bool Scene::AddGetClipName(ClipNameVariant variant)
{
    if (variant == ClipNameVariant::None || !m_forPlayer || Version() < 8)
        return false;
    m_builder.AddActions(swf::GetClipNameActions(variant == ClipNameVariant::Detailed, Version()));
    return true;
}

const swf::Movie& Scene::Finish()
{
    // A sprite left open would lose what was drawn into it; close it onto its parent.
    while (!m_sprites.empty())
        Place(EndSprite());
    return m_builder.Finish();
}

QByteArray Scene::FinishToBytes() { return swf::WriteMovie(Finish()); }

void Scene::FinishToFile(const QString& fileName)
{
    QString error;
    if (!swf::SaveMovie(Finish(), fileName, &error))
        throw ESceneWriteError(error.isEmpty() ? QStringLiteral("Cannot write %1").arg(fileName) : error);
}

bool Scene::FinishToPlayer(MoviePlayer& player, int scaleMode, int alignMode)
{
    // The player takes the model as built: writing it out only to read it back would cost
    // more than building it. Bytes are made only for files and the clipboard.
    Finish();
    swf::Movie movie = m_builder.TakeMovie();
    player.SetScaleMode(scaleMode);
    player.SetAlignMode(alignMode);
    player.SetBackgroundColor(static_cast<int>(SwapRedBlue(m_background)));
    player.LoadMovie(0, std::move(movie));
    return player.IsLoaded();
}

bool Scene::Finish(MoviePlayer* player, const QString& fileName, int scaleMode, int alignMode)
{
    if (!fileName.isEmpty()) {
        FinishToFile(fileName);
        return false;
    }
    if (player)
        FinishToPlayer(*player, scaleMode, alignMode);
    return true;
}

void DrawDefaultScene(Scene& scene, const QString& componentName)
{
    swf::TextStyle style;
    style.font = QStringLiteral("Trebuchet MS");
    style.size = 80;
    style.color = {255, 0, 0, 50};
    style.centred = true;
    const QString text = componentName + QStringLiteral(" loaded");
    const QSizeF box = scene.MeasureText(text, style);
    swf::Placement at;
    at.x = scene.Size().width() / 2;
    at.y = (scene.Size().height() - box.height()) / 2;
    at.rotation = 35;
    scene.AddText(text, style, at);
}

bool BuildDefaultScene(MoviePlayer* player, QSize size, const QString& fileName, const QString& componentName,
                       Rgb background)
{
    Scene scene(QSizeF(size), fileName.isEmpty(), Scene::kFileVersion);
    scene.SetBackgroundColor(background);
    DrawDefaultScene(scene, componentName);
    return scene.Finish(player, fileName, 0, 0);
}
