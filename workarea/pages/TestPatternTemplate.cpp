#include "workarea/pages/TestPatternTemplate.h"

#include "colour/Colors.h"
#include "movie/swf/SwfReader.h"
#include "movie/swf/SwfWriter.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace testpattern {

namespace {

constexpr Rgb kNoOutlineColor = 0xFFFFFFFF;

// "#SW_0000_#RRGGBB": the clip name a fill reports, carrying its colour.
QString FillClipName(Rgb color)
{
    return QStringLiteral("#SW_0000_#%1%2%3")
        .arg(GetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::vector<swf::ClipActionRecord> FillClipActions(const QString& clipName, int version)
{
    struct Event {
        std::uint32_t flag;
        const char* command;
    };
    static constexpr Event events[] = {
        {swf::ceRollOver, "CM_01"},
        {swf::ceRollOut, "CM_02"},
        {swf::cePress, "CM_03"},
        {swf::ceRelease, "CM_04"},
        {swf::ceReleaseOutside, "CM_05"},
    };
    std::vector<swf::ClipActionRecord> actions;
    for (const Event& e : events)
        actions.push_back(swf::FSCommandClipAction(e.flag, QString::fromLatin1(e.command), clipName, version));
    return actions;
}

// A template is rebuilt into a new movie at every change of the base colour, so what the
// reader accepts for one is smaller than what it accepts for a movie merely shown.
swf::ReadOptions TemplateReadOptions()
{
    swf::ReadOptions options;
    options.maxSize = 16 * 1024 * 1024;
    options.maxTags = 50'000;
    options.maxModelBytes = 64 * 1024 * 1024;
    return options;
}

bool IsNamedPlacement(const swf::PlaceObject& place)
{
    return place.placeVersion == 2 && place.name.has_value();
}

} // namespace

bool IsFillName(const QString& instanceName)
{
    if (instanceName.isEmpty())
        return false;
    const QChar first = instanceName.front();
    return first != u'#' && first != u'_' && first != u'|';
}

QString FillKey(const QString& instanceName)
{
    return QString(instanceName).replace(u'_', u' ');
}

// -- Template. --

bool Template::Fail(TemplateError error, const QString& detail)
{
    m_error = error;
    m_detail = detail;
    return false;
}

QString Template::Reason() const
{
    switch (m_error) {
    case TemplateError::None: return QString();
    case TemplateError::NotFound: return QString::fromLatin1(kReasonNotFound);
    case TemplateError::NotSwf: return QString::fromLatin1(kReasonNotSwf);
    case TemplateError::Version: return QString::fromLatin1(kReasonVersion);
    }
    return QString();
}

bool Template::Load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Fail(TemplateError::NotFound, path);
    swf::ReadResult read = swf::ReadMovieFile(path, TemplateReadOptions());
    if (read.error == swf::ReadError::FileNotFound)
        return Fail(TemplateError::NotFound, path);
    if (!read.Ok())
        return Fail(TemplateError::NotSwf, read.message);
    return Adopt(std::move(read.movie), path);
}

bool Template::LoadFromBytes(const QByteArray& bytes, const QString& path)
{
    swf::ReadResult read = swf::ReadMovie(bytes, TemplateReadOptions());
    if (!read.Ok())
        return Fail(TemplateError::NotSwf, read.message);
    return Adopt(std::move(read.movie), path);
}

bool Template::Adopt(swf::Movie&& movie, const QString& path)
{
    if (movie.header.version > kMaxVersion)
        return Fail(TemplateError::Version, QStringLiteral("SWF version %1").arg(movie.header.version));
    const swf::Rect& r = movie.header.frameRect;
    const double w = r.Width() / double(swf::kTwipsPerPixel), h = r.Height() / double(swf::kTwipsPerPixel);
    if (!(w >= 1 && h >= 1 && w <= kMaxStageSide && h <= kMaxStageSide))
        return Fail(TemplateError::NotSwf, QStringLiteral("the stage is %1 x %2 pixels").arg(w).arg(h));

    int named = 0;
    QStringList fills;
    // Templates of tens of thousands of named fills: a search of the list for every name
    // took seconds, the set keeps it linear.
    QSet<QString> seen;
    for (const swf::Tag& tag : movie.tags) {
        const swf::PlaceObject* place = tag.As<swf::PlaceObject>();
        if (!place || !IsNamedPlacement(*place))
            continue;
        ++named;
        if (IsFillName(*place->name)) {
            const QString key = FillKey(*place->name);
            if (!seen.contains(key)) {
                seen.insert(key);
                fills << key;
            }
        }
    }

    m_movie = std::move(movie);
    m_renumbered = swf::CopyTagsRenumbered(m_movie.tags, kFirstTemplateId);
    m_namedObjects = named;
    m_fills = fills;
    m_path = path;
    m_loaded = true;
    m_error = TemplateError::None;
    m_detail.clear();
    return true;
}

QSizeF Template::StageSize() const
{
    const swf::Rect& r = m_movie.header.frameRect;
    return {r.Width() / double(swf::kTwipsPerPixel), r.Height() / double(swf::kTwipsPerPixel)};
}

// -- Assignments. --

bool ParseAssignmentLine(const QString& line, Assignment& out)
{
    const int eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    out = ParseAssignmentValue(line.left(eq), line.mid(eq + 1));
    return true;
}

Assignment ParseAssignmentValue(const QString& name, const QString& value)
{
    Assignment a;
    a.name = name;
    const QStringList fields = value.split(u'_');
    a.link = fields.value(0).compare(QLatin1String("FML"), Qt::CaseInsensitive) == 0;
    a.color = HexToColor(fields.value(1), clBlack);
    if (a.link) {
        auto number = [&](int i) {
            bool ok = false;
            const int v = fields.value(i).trimmed().toInt(&ok);
            return ok ? v : -1;
        };
        a.element = number(2);
        a.x = number(3);
        a.y = number(4);
    }
    return a;
}

QString AssignmentValue(const Assignment& a)
{
    const QString hex = ColorToHex(GetRValue(a.color), GetGValue(a.color), GetBValue(a.color), true);
    if (!a.link)
        return QStringLiteral("SWT_%1").arg(hex, 4);
    return QStringLiteral("FML_%1_%2_%3_%4").arg(hex, 4).arg(a.element).arg(a.x).arg(a.y);
}

QString AssignmentLine(const Assignment& a)
{
    return a.name + u'=' + AssignmentValue(a);
}

Rgb PositionGray(int namedObjects, int fillIndex)
{
    int level = 127;
    if (namedObjects >= 1)
        level = std::clamp(Round(128.0 / namedObjects * fillIndex) + 92, 0, 255);
    return RGB(level, level, level);
}

// -- Recolouring. --

std::vector<swf::Tag> RecolorTags(
    const Template& tpl, const RecolorOptions& options, int swfVersion, std::vector<FillColor>* fills)
{
    std::vector<swf::Tag> out;
    const std::vector<swf::Tag>& source = tpl.RenumberedTags();
    out.reserve(source.size());
    const std::int32_t shift = static_cast<std::int32_t>(std::lround(options.shiftY * swf::kTwipsPerPixel));

    // Which characters are sprites: only a sprite can carry clip actions.
    std::vector<bool> isSprite(65536, false);
    for (const swf::Tag& tag : source)
        if (const swf::SpriteDef* sprite = tag.As<swf::SpriteDef>())
            isSprite[sprite->id] = true;

    int fillIndex = 0;
    for (const swf::Tag& tag : source) {
        if (tag.code == swf::tcEnd || tag.code == swf::tcSetBackgroundColor || tag.code == swf::tcFileAttributes)
            continue;
        out.push_back(tag);
        swf::PlaceObject* place = out.back().As<swf::PlaceObject>();
        if (!place || place->placeVersion != 2)
            continue;
        if (shift != 0 && (place->matrix || !place->move)) {
            swf::Matrix m = place->matrix.value_or(swf::Matrix {});
            m.translateY += shift;
            place->matrix = m;
        }
        if (!place->name || !IsFillName(*place->name))
            continue;

        const QString key = FillKey(*place->name);
        place->name = key;
        place->clipActions.clear();
        const std::optional<Rgb> assigned = options.resolve ? options.resolve(key) : std::nullopt;
        Rgb color = assigned ? *assigned : PositionGray(tpl.NamedObjectCount(), fillIndex);
        ++fillIndex;
        const bool outline = key == QLatin1String("Outline");
        if (outline) {
            if (options.outlineColor == kNoOutlineColor) {
                swf::ColorTransform clear;
                clear.hasMult = true;
                clear.aMult = 0;
                place->colorTransform = clear;
                continue;
            }
            color = ColorToRGB(options.outlineColor);
        }
        const Rgb drawn = SimulateColorVision(ColorToRGB(color), options.visionType);
        place->colorTransform = swf::ColorTransform::Tint(swf::Rgba::FromColor(drawn));
        if (fills)
            fills->push_back({key, color, assigned.has_value() || outline});
        if (options.interactive && !outline && place->characterId && isSprite[*place->characterId])
            place->clipActions = FillClipActions(FillClipName(color), swfVersion);
    }
    return out;
}

} // namespace testpattern
