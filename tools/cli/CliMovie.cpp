// korvel-cli's movie commands: scenes written by the scene conventions, and any SWF movie
// looked at, rendered, hit and clicked through our own reader and player.
#include "Cli.h"
#include "CliSceneOptions.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "movie/swf/SwfReader.h"
#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// ---------------------------------------------------------------------------------------
// Arguments

QSize ParseSize(const QString& text)
{
    // Lower-casing first lets "800X600" pass as well as "800x600". Any other number of parts, such
    // as "800x600x2", is refused. Each side must lie in 1..8192.
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        throw CliError(QStringLiteral("--size must be WIDTHxHEIGHT, not '%1'").arg(text));
    return {ParseIntArg(parts[0], QStringLiteral("the width"), 1, 8192),
            ParseIntArg(parts[1], QStringLiteral("the height"), 1, 8192)};
}

// Splits on the single comma, so "10.5,20" gives (10.5, 20). "10" or "1,2,3" is refused before any
// number is parsed.
QPointF ParsePoint(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        throw CliError(QStringLiteral("a point is X,Y, not '%1'").arg(text));
    return {ParseDoubleArg(parts[0], QStringLiteral("X")), ParseDoubleArg(parts[1], QStringLiteral("Y"))};
}

// Reads a movie through our reader so that a broken file is reported with its reason
// rather than shown as an empty stage.
struct LoadedMovie {
    QByteArray bytes;
    swf::Movie movie;
};

// Throws a CliError for a missing file, an unreadable file, an oversized file or bytes the reader
// rejects. The returned bytes are the ones the reader accepted, so the player is later fed exactly
// what was checked.
LoadedMovie ReadMovieArg(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        throw CliError(QStringLiteral("'%1' does not exist").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("'%1' cannot be read").arg(fileName));
    // Never more than the reader would accept: a device or a huge file would otherwise
    // be read whole before the reader could refuse it. A compressed movie is at most its
    // content plus zlib's small overhead.
    const swf::ReadOptions options;
    // With a hypothetical maxSize of 1,000,000 bytes, the limit is 1,000,000 + 10,000 + 1024 =
    // 1,011,024 bytes.
    const qint64 limit = options.maxSize + options.maxSize / 100 + 1024;
    LoadedMovie loaded;
    // Reading one byte past the limit is what tells a file of exactly the limit from a larger one.
    // read() stops at the limit plus one, so an endless device costs no more than that.
    loaded.bytes = file.read(limit + 1);
    if (loaded.bytes.size() > limit)
        throw CliError(QStringLiteral("'%1' is larger than any movie accepted (%2 MB)")
                           .arg(fileName)
                           .arg(options.maxSize / (1024 * 1024)));
    // The same default options drive both the size limit above and the parse, so the two cannot
    // disagree.
    swf::ReadResult r = swf::ReadMovie(loaded.bytes, options);
    if (!r.Ok())
        throw CliError(QStringLiteral("'%1' cannot be read as a movie: %2").arg(fileName, r.message));
    loaded.movie = std::move(r.movie);
    return loaded;
}

// The frame rectangle is in twips, 20 to a pixel, so a width of 11000 twips gives 550 px. The max
// with 1 keeps an empty or inverted rectangle from giving a zero or negative widget size.
QSize StageSize(const swf::Movie& movie)
{
    const swf::Rect& r = movie.header.frameRect;
    return {std::max(1, static_cast<int>(std::lround(r.Width() / 20.0))),
            std::max(1, static_cast<int>(std::lround(r.Height() / 20.0)))};
}

// A player the size of `size` (default: the stage) showing the movie, as the work area
// would: show all, centred, unless told otherwise.
void LoadPlayer(MoviePlayer& player, const LoadedMovie& loaded, QSize size, int scaleMode = 0, int alignMode = 0)
{
    // An invalid QSize, which is what TakeSize returns when --size is absent, means the stage's
    // own size.
    player.resize(size.isValid() ? size : StageSize(loaded.movie));
    // The modes are set before the movie is loaded, so the first frame is already laid out with
    // them.
    player.SetScaleMode(scaleMode);
    player.SetAlignMode(alignMode);
    if (!player.LoadMovie(0, loaded.bytes))
        throw CliError(QStringLiteral("the player refused the movie"));
}

// An empty or absent --size yields an invalid QSize. Callers read that as "use the default", never
// as zero.
QSize TakeSize(CliArgs& args)
{
    const QString text = args.takeOption(QStringLiteral("--size"));
    return text.isEmpty() ? QSize() : ParseSize(text);
}

// Through a temporary file, so that a failed render leaves an existing picture as it was.
void SavePng(const QImage& image, const QString& fileName)
{
    QSaveFile file(fileName);
    // The short-circuit order matters. Nothing is saved if the temporary file cannot be opened,
    // and commit() runs only after a successful save, so the target is replaced only then.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw CliError(QStringLiteral("'%1' could not be written").arg(fileName));
}

// What the player left out of the movie, if anything, as a note: the movie still played.
void NoteRefusal(MoviePlayer& player)
{
    // An empty refusal means nothing was left out. A note goes to stderr only and never changes
    // the command's exit status.
    const QString& refusal = player.Stage().Refusal();
    if (!refusal.isEmpty())
        std::fprintf(stderr, "korvel-cli: note: %s\n", refusal.toUtf8().constData());
}

void SendMouse(MoviePlayer& player, QEvent::Type type, QPoint at, Qt::MouseButtons& held)
{
    // Only the left button is simulated. A move carries no button of its own but does report
    // `held`, so a move between a press and a release is seen as a drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // `held` is updated before the event is built, as Qt expects buttons() to give the state after
    // the event: a press reports Left held, a release reports none.
    if (type == QEvent::MouseButtonPress)
        held = Qt::LeftButton;
    else if (type == QEvent::MouseButtonRelease)
        held = Qt::NoButton;
    // The global position is mapped from the player so that code reading globalPosition() sees a
    // consistent point.
    QMouseEvent event(type, QPointF(at), QPointF(player.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&player, &event);
}

// ---------------------------------------------------------------------------------------
// swfdump

const std::map<int, const char*>& TagNames()
{
    // Tag codes absent from this map are shown as "Unknown" by TagName rather than rejected.
    static const std::map<int, const char*> names = {
        {0, "End"}, {1, "ShowFrame"}, {2, "DefineShape"}, {4, "PlaceObject"}, {5, "RemoveObject"},
        {6, "DefineBits"}, {7, "DefineButton"}, {8, "JPEGTables"}, {9, "SetBackgroundColor"}, {10, "DefineFont"},
        {11, "DefineText"}, {12, "DoAction"}, {13, "DefineFontInfo"}, {14, "DefineSound"}, {15, "StartSound"},
        {17, "DefineButtonSound"}, {18, "SoundStreamHead"}, {19, "SoundStreamBlock"}, {20, "DefineBitsLossless"},
        {21, "DefineBitsJPEG2"}, {22, "DefineShape2"}, {23, "DefineButtonCxform"}, {24, "Protect"},
        {26, "PlaceObject2"}, {28, "RemoveObject2"}, {32, "DefineShape3"}, {33, "DefineText2"},
        {34, "DefineButton2"}, {35, "DefineBitsJPEG3"}, {36, "DefineBitsLossless2"}, {37, "DefineEditText"},
        {39, "DefineSprite"}, {43, "FrameLabel"}, {45, "SoundStreamHead2"}, {46, "DefineMorphShape"},
        {48, "DefineFont2"}, {56, "ExportAssets"}, {57, "ImportAssets"}, {58, "EnableDebugger"},
        {59, "DoInitAction"}, {60, "DefineVideoStream"}, {61, "VideoFrame"}, {62, "DefineFontInfo2"},
        {64, "EnableDebugger2"}, {65, "ScriptLimits"}, {66, "SetTabIndex"}, {69, "FileAttributes"},
        {70, "PlaceObject3"}, {71, "ImportAssets2"}, {73, "DefineFontAlignZones"}, {74, "CSMTextSettings"},
        {75, "DefineFont3"}, {76, "SymbolClass"}, {77, "Metadata"}, {78, "DefineScalingGrid"}, {82, "DoABC"},
        {83, "DefineShape4"}, {84, "DefineMorphShape2"}, {86, "DefineSceneAndFrameLabelData"},
        {87, "DefineBinaryData"}, {88, "DefineFontName"}, {89, "StartSound2"}, {90, "DefineBitsJPEG4"},
        {91, "DefineFont4"},
    };
    return names;
}

QString TagName(int code)
{
    const auto it = TagNames().find(code);
    return it == TagNames().end() ? QStringLiteral("Unknown") : QString::fromLatin1(it->second);
}

// Bit n of `events` selects names[n]. For example 0b101 gives "load|unload" and 0 gives an empty
// string. Bits above the last name are ignored.
QString EventNames(std::uint32_t events)
{
    static const char* const names[] = {"load",     "enterFrame",     "unload",  "mouseMove", "mouseDown",
                                        "mouseUp",  "keyDown",        "keyUp",   "data",      "initialize",
                                        "press",    "release",        "releaseOutside", "rollOver", "rollOut",
                                        "dragOver", "dragOut",        "keyPress", "construct"};
    QStringList out;
    for (int bit = 0; bit < static_cast<int>(std::size(names)); ++bit)
        if (events & (1u << bit))
            out << QLatin1String(names[bit]);
    return out.join(QLatin1Char('|'));
}

// The FSCommand an action list sends with ActionGetURL ("FSCommand:" + command, argument
// as the target), which is how our clips talk to the main window.
bool FindFSCommand(const QByteArray& actions, QString& command, QString& argument)
{
    // Walks the action records in order and returns only the first FSCommand found.
    qsizetype i = 0;
    while (i < actions.size()) {
        const auto code = static_cast<std::uint8_t>(actions[i]);
        // A zero action code ends the list, so any bytes after it are never looked at.
        if (code == 0)
            return false;
        // Codes below 0x80 are single bytes with no length field and are simply stepped over.
        if (code < 0x80) {
            ++i;
            continue;
        }
        // Codes from 0x80 up carry a little-endian 16-bit length after the code. A record whose
        // header or body would run past the end makes the search give up with false instead of
        // reading out of range.
        if (i + 3 > actions.size())
            return false;
        const qsizetype len = static_cast<std::uint8_t>(actions[i + 1]) | (static_cast<std::uint8_t>(actions[i + 2]) << 8);
        if (i + 3 + len > actions.size())
            return false;
        // Only records with code 0x83 are opened. Their body is read as two NUL-terminated
        // strings: the URL, then the target.
        if (code == 0x83) {
            const QByteArray body = actions.mid(i + 3, len);
            const qsizetype z = body.indexOf('\0');
            if (z >= 0) {
                const QString url = QString::fromUtf8(body.left(z));
                const qsizetype z2 = body.indexOf('\0', z + 1);
                // The prefix is matched case-insensitively, and mid(10) drops exactly its ten
                // characters. So "fscommand:quit" gives command "quit".
                if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive)) {
                    command = url.mid(10);
                    // The argument runs to the second NUL or, without one, to the end of the body.
                    // A body with no first NUL at all is skipped.
                    argument = QString::fromUtf8(body.mid(z + 1, (z2 < 0 ? body.size() : z2) - z - 1));
                    return true;
                }
            }
        }
        i += 3 + len;
    }
    return false;
}

// Converts twips to pixels with up to ten significant digits, so 30 twips prints as "1.5" and 20
// as "1".
QString Px(double twips) { return QString::number(twips / 20.0, 'g', 10); }

// The four linear terms stay unitless. Only the translation is turned from twips into pixels.
QJsonObject MatrixJson(const swf::Matrix& m)
{
    return QJsonObject{{QStringLiteral("a"), m.A()},         {QStringLiteral("b"), m.B()},
                       {QStringLiteral("c"), m.C()},         {QStringLiteral("d"), m.D()},
                       {QStringLiteral("tx"), m.Tx() / 20.0}, {QStringLiteral("ty"), m.Ty() / 20.0}};
}

QString MatrixText(const swf::Matrix& m)
{
    return QStringLiteral("[%1 %2 %3 %4 %5 %6]")
        .arg(m.A(), 0, 'g', 6)
        .arg(m.B(), 0, 'g', 6)
        .arg(m.C(), 0, 'g', 6)
        .arg(m.D(), 0, 'g', 6)
        .arg(Px(m.Tx()), Px(m.Ty()));
}

QJsonObject CxformJson(const swf::ColorTransform& c)
{
    return QJsonObject{{QStringLiteral("mult"), QJsonArray{c.rMult, c.gMult, c.bMult, c.aMult}},
                       {QStringLiteral("add"), QJsonArray{c.rAdd, c.gAdd, c.bAdd, c.aAdd}}};
}

// For example r=255, g=128, b=0, a=255 gives "#FF8000/255". toUpper() only affects the hex digits,
// and alpha stays decimal.
QString RgbaText(const swf::Rgba& c)
{
    return QStringLiteral("#%1%2%3/%4")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'))
        .arg(c.a)
        .toUpper();
}

// Depth and the move flag are always written. Every optional field of the place record appears
// only when present, so a missing key means "not given", not zero.
QJsonObject PlaceJson(const swf::PlaceObject& p)
{
    QJsonObject o{{QStringLiteral("depth"), p.depth}, {QStringLiteral("move"), p.move}};
    if (p.characterId)
        o[QStringLiteral("character")] = *p.characterId;
    if (p.name)
        o[QStringLiteral("name")] = *p.name;
    if (p.matrix)
        o[QStringLiteral("matrix")] = MatrixJson(*p.matrix);
    if (p.colorTransform)
        o[QStringLiteral("colorTransform")] = CxformJson(*p.colorTransform);
    if (p.clipDepth)
        o[QStringLiteral("clipDepth")] = *p.clipDepth;
    // Only the number of filters is reported, not their contents.
    if (p.filters)
        o[QStringLiteral("filters")] = static_cast<int>(p.filters->size());
    QJsonArray actions;
    for (const swf::ClipActionRecord& r : p.clipActions) {
        QJsonObject a{{QStringLiteral("events"), EventNames(r.events)}, {QStringLiteral("bytes"), r.actions.size()}};
        QString command, argument;
        if (FindFSCommand(r.actions, command, argument)) {
            a[QStringLiteral("fscommand")] = command;
            a[QStringLiteral("argument")] = argument;
        }
        actions.append(a);
    }
    // The clipActions key is left out entirely when the placement has no clip actions.
    if (!actions.isEmpty())
        o[QStringLiteral("clipActions")] = actions;
    return o;
}

// Text counterpart of PlaceJson with the same optional fields. `indent` is the nesting of the tag,
// so each clip action line lines up four spaces under its tag inside a sprite.
QString PlaceText(const swf::PlaceObject& p, const QString& indent)
{
    QString s = QStringLiteral(" depth %1").arg(p.depth);
    if (p.move)
        s += QStringLiteral(" move");
    if (p.characterId)
        s += QStringLiteral(" character %1").arg(*p.characterId);
    if (p.name)
        s += QStringLiteral(" name \"%1\"").arg(*p.name);
    if (p.matrix)
        s += QStringLiteral(" matrix ") + MatrixText(*p.matrix);
    if (p.colorTransform) {
        const swf::ColorTransform& c = *p.colorTransform;
        s += QStringLiteral(" cxform *(%1 %2 %3 %4) +(%5 %6 %7 %8)")
                 .arg(c.rMult)
                 .arg(c.gMult)
                 .arg(c.bMult)
                 .arg(c.aMult)
                 .arg(c.rAdd)
                 .arg(c.gAdd)
                 .arg(c.bAdd)
                 .arg(c.aAdd);
    }
    if (p.clipDepth)
        s += QStringLiteral(" clipDepth %1").arg(*p.clipDepth);
    if (p.filters)
        s += QStringLiteral(" filters %1").arg(p.filters->size());
    // Each clip action goes on its own line. It shows the FSCommand if one is found, otherwise
    // just the size of its action bytes.
    for (const swf::ClipActionRecord& r : p.clipActions) {
        s += QStringLiteral("\n%1    on %2:").arg(indent, EventNames(r.events));
        QString command, argument;
        if (FindFSCommand(r.actions, command, argument))
            s += QStringLiteral(" FSCommand \"%1\" \"%2\"").arg(command, argument);
        else
            s += QStringLiteral(" %1 bytes of actions").arg(r.actions.size());
    }
    return s;
}

// What else is worth a glance in a tag, in one line.
QString TagDetail(const swf::Tag& t)
{
    // The checks run from most to least specific. A tag matching none of them but defining a
    // character falls back to its id, and any other tag gets an empty string.
    if (const auto* s = t.As<swf::ShapeDef>())
        return QStringLiteral(" id %1 bounds (%2,%3)-(%4,%5) fills %6 lines %7 records %8")
            .arg(s->id)
            .arg(Px(s->bounds.xMin), Px(s->bounds.yMin), Px(s->bounds.xMax), Px(s->bounds.yMax))
            .arg(s->fillStyles.size())
            .arg(s->lineStyles.size())
            .arg(s->records.size());
    if (const auto* e = t.As<swf::EditTextDef>())
        return QStringLiteral(" id %1 font %2 height %3 color %4 align %5 text \"%6\"")
            .arg(e->id)
            .arg(e->fontId ? QString::number(*e->fontId) : QStringLiteral("-"))
            .arg(Px(e->fontHeight))
            .arg(e->color ? RgbaText(*e->color) : QStringLiteral("-"))
            .arg(e->align)
            .arg(e->initialText.value_or(QString()));
    if (const auto* f = t.As<swf::FontDef>())
        return QStringLiteral(" id %1 \"%2\"%3 glyphs %4").arg(f->id).arg(f->name, f->bold ? QStringLiteral(" bold") : QString()).arg(f->glyphs.size());
    // left(7) keeps "#RRGGBB" and drops the "/alpha" part of RgbaText.
    if (const auto* b = t.As<swf::SetBackgroundColor>())
        return QLatin1Char(' ') + RgbaText(b->color).left(7);
    if (const auto* a = t.As<swf::DoAction>())
        return QStringLiteral(" %1 bytes").arg(a->actions.size());
    if (const auto* l = t.As<swf::FrameLabel>())
        return QStringLiteral(" \"%1\"").arg(l->name);
    if (const auto* r = t.As<swf::RemoveObject>())
        return QStringLiteral(" depth %1").arg(r->depth);
    if (const auto id = t.DefinedId())
        return QStringLiteral(" id %1").arg(*id);
    return QString();
}

// Fills the text and the JSON in the same pass, so both list tags in the same order. Sprites
// recurse with four more spaces of indent, and their children go into the sprite's own "tags"
// array.
void DumpTags(const std::vector<swf::Tag>& tags, const QString& indent, QString& out, QJsonArray& json)
{
    for (const swf::Tag& t : tags) {
        QJsonObject o{{QStringLiteral("code"), t.code}, {QStringLiteral("name"), TagName(t.code)}};
        // The tag's own line is finished before a sprite's children are dumped, so nested lines
        // follow their parent.
        out += QStringLiteral("%1%2 %3").arg(indent).arg(t.code).arg(TagName(t.code));
        if (const auto* p = t.As<swf::PlaceObject>()) {
            out += PlaceText(*p, indent);
            o[QStringLiteral("place")] = PlaceJson(*p);
        } else {
            const QString detail = TagDetail(t);
            out += detail;
            if (!detail.isEmpty())
                o[QStringLiteral("detail")] = detail.trimmed();
        }
        out += QLatin1Char('\n');
        if (const auto* s = t.As<swf::SpriteDef>()) {
            QJsonArray inner;
            DumpTags(s->tags, indent + QStringLiteral("    "), out, inner);
            o[QStringLiteral("id")] = s->id;
            o[QStringLiteral("frames")] = s->frameCount;
            o[QStringLiteral("tags")] = inner;
        }
        json.append(o);
    }
}

// ---------------------------------------------------------------------------------------
// The viewer

class Viewer : public QWidget {
public:
    // Builds the player with the control bar and status line below it, wires the boxes and the
    // FSCommand callback, then loads the movie and fills the status once.
    Viewer(const LoadedMovie& loaded, QSize size, const QString& title)
    {
        setWindowTitle(QStringLiteral("korvel-cli view — %1").arg(title));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_player = new MoviePlayer(this);
        // A minimum rather than a fixed size, so the window can grow and the scale and align modes
        // can be tried on a larger player.
        m_player->setMinimumSize(size);
        layout->addWidget(m_player, 1);

        auto* bar = new QWidget(this);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(6, 4, 6, 4);
        row->addWidget(new QLabel(QStringLiteral("Scale:"), bar));
        m_scale = new QComboBox(bar);
        // Each item's data holds the mode number passed to SetScaleMode; the label is only for
        // display.
        for (const auto& [label, mode] : {std::pair{"0 show all", 0}, std::pair{"1 no border", 1},
                                          std::pair{"2 exact fit", 2}, std::pair{"3 no scaling", 3}})
            m_scale->addItem(QString::fromLatin1(label), mode);
        row->addWidget(m_scale);
        row->addWidget(new QLabel(QStringLiteral("Align:"), bar));
        m_align = new QComboBox(bar);
        // The align codes combine as the labels show: 5 is 4 (top) plus 1 (left), and 10 is 8
        // (bottom) plus 2 (right).
        for (const auto& [label, code] :
             {std::pair{"0 centre", 0}, std::pair{"1 left", 1}, std::pair{"2 right", 2}, std::pair{"4 top", 4},
              std::pair{"5 top left", 5}, std::pair{"6 top right", 6}, std::pair{"8 bottom", 8},
              std::pair{"9 bottom left", 9}, std::pair{"10 bottom right", 10}})
            m_align->addItem(QString::fromLatin1(label), code);
        row->addWidget(m_align);
        row->addStretch(1);
        layout->addWidget(bar);
        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setContentsMargins(6, 3, 6, 3);
        m_status->setFrameShape(QFrame::StyledPanel);
        // A long clip name must not widen the window past the player.
        m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(m_status);

        // Connected after the items are added, so only later changes of the boxes reach the
        // player.
        QObject::connect(m_scale, &QComboBox::currentIndexChanged, this,
                         [this] { m_player->SetScaleMode(m_scale->currentData().toInt()); });
        QObject::connect(m_align, &QComboBox::currentIndexChanged, this,
                         [this] { m_player->SetAlignMode(m_align->currentData().toInt()); });
        // Keeps only the most recent command and its argument, replacing any earlier one.
        m_player->onFSCommand = [this](EventSource*, const QString& command, const QString& argument) {
            m_lastCommand = command + QLatin1Char(' ') + argument;
            ShowStatus();
        };
        // Mouse moves on the player reach Hover through eventFilter below.
        m_player->installEventFilter(this);
        m_player->LoadMovie(0, loaded.bytes);
        ShowStatus();
    }

    MoviePlayer& Player() { return *m_player; }

    // The clip under a point of the player, as a page asks for it.
    void Hover(QPoint at)
    {
        // The clip name is only asked for once the stage has loaded a movie. Before that the clip
        // stays empty.
        m_clip = m_player->Stage().IsLoaded() ? GetClipNameAt(*m_player, at) : QString();
        // The point is kept in stage coordinates, which differ from widget pixels whenever the
        // scale or align mode moves the stage.
        m_mouse = m_player->WidgetToStage(QPointF(at));
        ShowStatus();
    }

protected:
    // Returns the base class result, so the player still receives every event it watches,
    // including the moves it reports.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_player && event->type() == QEvent::MouseMove)
            Hover(static_cast<QMouseEvent*>(event)->position().toPoint());
        return QWidget::eventFilter(watched, event);
    }

private:
    void ShowStatus()
    {
        // An empty clip name is shown as '' so that "no clip" is visibly distinct from a missing
        // answer.
        const QString clip = m_clip.isEmpty() ? QStringLiteral("''") : m_clip;
        // Two short lines, so that a small stage still shows both answers whole.
        m_status->setText(QStringLiteral("GetClipName: %1\nFSCommand: %2   (stage %3, %4)")
                             .arg(clip, m_lastCommand.isEmpty() ? QStringLiteral("-") : m_lastCommand)
                             .arg(m_mouse.x(), 0, 'f', 1)
                             .arg(m_mouse.y(), 0, 'f', 1));
    }

    MoviePlayer* m_player = nullptr;
    QComboBox* m_scale = nullptr;
    QComboBox* m_align = nullptr;
    QLabel* m_status = nullptr;
    QString m_clip;
    QString m_lastCommand;
    QPointF m_mouse;
};

// ---------------------------------------------------------------------------------------
// Scenes

// Where a scene goes: a movie file, or a picture of it in a player of the scene's size.
enum class SceneOut { Swf, Png };

// The suffix is compared case-insensitively, so "out.SWF" counts as a movie. Anything else is
// refused before a scene is built.
SceneOut OutKind(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("swf"))
        return SceneOut::Swf;
    if (ext == QLatin1String("png"))
        return SceneOut::Png;
    throw CliError(QStringLiteral("'%1': --out must end in .swf or .png").arg(fileName));
}

}  // namespace

// Options are taken before the positionals and expectEnd then rejects anything left over. The
// picture is written first, and any refusal is noted after it.
int RunRender(CliArgs& args)
{
    const QSize size = TakeSize(args);
    // --scale accepts 0..3, the four modes the viewer lists. --align accepts 0..15, wider than the
    // viewer's list.
    const int scale = ParseIntArg(args.takeOption(QStringLiteral("--scale"), QStringLiteral("0")),
                                  QStringLiteral("--scale"), 0, 3);
    const int align = ParseIntArg(args.takeOption(QStringLiteral("--align"), QStringLiteral("0")),
                                  QStringLiteral("--align"), 0, 15);
    const QString in = args.takePositional(QStringLiteral("movie file"));
    const QString out = args.takePositional(QStringLiteral("output PNG file"));
    args.expectEnd();

    const LoadedMovie loaded = ReadMovieArg(in);
    MoviePlayer player;
    LoadPlayer(player, loaded, size, scale, align);
    SavePng(player.FrameImage(), out);
    NoteRefusal(player);
    return 0;
}

// The text is always built, because DumpTags fills the text and JSON together. --json only decides
// which of the two is printed.
int RunSwfDump(CliArgs& args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const QString in = args.takePositional(QStringLiteral("movie file"));
    args.expectEnd();

    const LoadedMovie loaded = ReadMovieArg(in);
    const swf::Header& h = loaded.movie.header;
    // For example, a frame rectangle of 0,0 to 11000,8000 twips prints as "stage 550 x 400 px
    // (from 0,0)".
    QString text = QStringLiteral("SWF version %1%2, stage %3 x %4 px (from %5,%6), %7 fps, %8 frame(s)\n")
                       .arg(h.version)
                       .arg(h.compressed ? QStringLiteral(" (compressed)") : QString())
                       .arg(Px(h.frameRect.Width()), Px(h.frameRect.Height()), Px(h.frameRect.xMin),
                            Px(h.frameRect.yMin))
                       .arg(h.FrameRate())
                       .arg(h.frameCount);
    QJsonArray tags;
    DumpTags(loaded.movie.tags, QString(), text, tags);
    if (json) {
        PrintJson(QJsonObject{
            {QStringLiteral("version"), h.version},
            {QStringLiteral("compressed"), h.compressed},
            {QStringLiteral("stage"), QJsonArray{h.frameRect.xMin / 20.0, h.frameRect.yMin / 20.0,
                                                 h.frameRect.xMax / 20.0, h.frameRect.yMax / 20.0}},
            {QStringLiteral("frameRate"), h.FrameRate()},
            {QStringLiteral("frameCount"), h.frameCount},
            {QStringLiteral("tags"), tags},
        });
    } else {
        PrintText(text);
    }
    return 0;
}

// X and Y are widget pixels of the player, which is the stage size unless --size says otherwise.
int RunHit(CliArgs& args)
{
    const QSize size = TakeSize(args);
    const QString in = args.takePositional(QStringLiteral("movie file"));
    const double x = ParseDoubleArg(args.takePositional(QStringLiteral("X")), QStringLiteral("X"));
    const double y = ParseDoubleArg(args.takePositional(QStringLiteral("Y")), QStringLiteral("Y"));
    args.expectEnd();

    const LoadedMovie loaded = ReadMovieArg(in);
    MoviePlayer player;
    LoadPlayer(player, loaded, size);
    // std::lround rounds halves away from zero, so 10.5 lands on pixel 11.
    player.SendMouseMove(QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    bool ok = false;
    // Sets `ok` to false when the movie has no handler for the request, which turns into the error
    // below.
    const QString answer = player.Stage().CallFunction(QString::fromLatin1(kGetClipNameRequest), &ok);
    if (!ok)
        throw CliError(QStringLiteral("the movie does not answer GetClipName (version %1 movie without the callback?)")
                           .arg(loaded.movie.header.version));
    PrintText(ClipNameFromAnswer(answer));
    NoteRefusal(player);
    return 0;
}

// Steps are parsed and checked before the movie is read, so a bad argument list is reported
// without touching the file.
int RunPlay(CliArgs& args)
{
    const QSize size = TakeSize(args);
    const QString in = args.takePositional(QStringLiteral("movie file"));
    // The mouse events, in the order given.
    struct Step {
        QEvent::Type type;
        QPoint at;
    };
    std::vector<Step> steps;
    // Everything after the movie file is taken as --move/--down/--up followed by a point.
    const QStringList rest = args.takeRest();
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& a = rest[i];
        QEvent::Type type;
        if (a == QLatin1String("--move"))
            type = QEvent::MouseMove;
        else if (a == QLatin1String("--down"))
            type = QEvent::MouseButtonPress;
        else if (a == QLatin1String("--up"))
            type = QEvent::MouseButtonRelease;
        else
            throw CliError(QStringLiteral("unexpected argument '%1'").arg(a));
        if (i + 1 >= rest.size())
            throw CliError(QStringLiteral("%1 needs a point X,Y").arg(a));
        // The pre-increment consumes the point, so the loop resumes at the next option.
        const QPointF p = ParsePoint(rest[++i]);
        steps.push_back({type, QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())))});
    }
    if (steps.empty())
        throw CliError(QStringLiteral("give the mouse something to do: --move X,Y, --down X,Y, --up X,Y"));

    const LoadedMovie loaded = ReadMovieArg(in);
    MoviePlayer player;
    LoadPlayer(player, loaded, size);
    // Each FSCommand is printed as it is sent, so the output follows the order of the steps.
    player.onFSCommand = [](EventSource*, const QString& command, const QString& argument) {
        PrintText(command + QLatin1Char(' ') + argument);
    };
    Qt::MouseButtons held = Qt::NoButton;
    for (const Step& s : steps) {
        // A press or release elsewhere than the pointer is first a move there, as with a
        // real mouse.
        if (s.type != QEvent::MouseMove)
            SendMouse(player, QEvent::MouseMove, s.at, held);
        SendMouse(player, s.type, s.at, held);
    }
    // Flushes stdout before the note on stderr, so the two appear in order when both go to one
    // terminal.
    std::fflush(stdout);
    NoteRefusal(player);
    return 0;
}

// The Harmonies page's scene (CliHarmonies.cpp).
int RunHarmoniesScene(CliArgs& args, const QString& out, QSize size);
int RunCombinationsScene(CliArgs& args, const QString& out, QSize size);
// The Main Menu page's scene (CliMainMenu.cpp).
int RunMainMenuScene(CliArgs& args, const QString& out, QSize size);

// The Variations, Blender and Advanced colour wheel pages' scenes (CliPageScenes.cpp).
bool IsPageSceneKind(const QString& kind);
int RunPageScene(const QString& kind, CliArgs& args);
// The Color Formulae and Test Patterns pages' scenes (CliPatterns.cpp).
int RunFormulaScene(CliArgs& args, const QString& out, QSize size);
int RunTestPatternScene(CliArgs& args, const QString& out, QSize size);

// With --help and no kind, prints every scene's usage. With a kind, prints that scene's help and
// refuses unknown kinds.
int RunScene(CliArgs& args)
{
    if (args.takeFlag(QStringLiteral("--help"))) {
        if (!args.hasPositional()) {
            PrintText(AllSceneUsages());
            return 0;
        }
        const QString kind = args.takePositional(QStringLiteral("scene kind"));
        const QString help = SceneHelp(kind);
        if (help.isEmpty())
            throw CliError(Cli::tr("unknown scene '%1' (scene --help lists them)").arg(kind));
        PrintText(help);
        return 0;
    }
    const QString kind = args.takePositional(QStringLiteral("scene kind (blank, rings, harmonies, variations, blender, advanced, formula, testpattern, combinations or mainmenu)"));
    // Page scenes read their own options, including --out, so they are sent off before --out is
    // required here.
    if (IsPageSceneKind(kind))
        return RunPageScene(kind, args);
    const QString out = args.takeOption(QStringLiteral("--out"));
    if (out.isEmpty())
        throw CliError(QStringLiteral("missing --out FILE.swf or FILE.png"));
    const SceneOut outKind = OutKind(out);
    QSize size = TakeSize(args);
    // The main menu receives the size as given, possibly invalid. The 1000 x 1000 default below
    // applies only to the other kinds.
    if (kind == QLatin1String("mainmenu"))
        return RunMainMenuScene(args, out, size);
    if (!size.isValid())
        size = QSize(1000, 1000);

    if (kind == QLatin1String("blank")) {
        args.expectEnd();
        try {
            // A movie is written straight to the file with no player. A picture instead builds
            // into a player of the scene's size with no file name, and saves its frame.
            if (outKind == SceneOut::Swf) {
                BuildDefaultScene(nullptr, size, out, QStringLiteral("frmPptBlank"), clWhite);
            } else {
                MoviePlayer player;
                player.resize(size);
                BuildDefaultScene(&player, size, QString(), QStringLiteral("frmPptBlank"), clWhite);
                SavePng(player.FrameImage(), out);
            }
        } catch (const ESceneWriteError& e) {
            // Scene writing errors become CliErrors, so they are reported like every other
            // command-line failure.
            throw CliError(QString::fromStdString(e.what()));
        }
        return 0;
    }
    if (kind == QLatin1String("harmonies"))
        return RunHarmoniesScene(args, out, size);
    if (kind == QLatin1String("combinations"))
        return RunCombinationsScene(args, out, size);
    if (kind == QLatin1String("formula"))
        return RunFormulaScene(args, out, size);
    if (kind == QLatin1String("testpattern"))
        return RunTestPatternScene(args, out, size);
    if (kind != QLatin1String("rings"))
        throw CliError(QStringLiteral("unknown scene '%1' (use blank, rings, harmonies, variations, blender, advanced, formula, testpattern, combinations or mainmenu)").arg(kind));

    // Defaults are 12 segments, 3 rings and a red base.
    const int segments = ParseIntArg(args.takeOption(QStringLiteral("--segments"), QStringLiteral("12")),
                                     QStringLiteral("--segments"), 1, 360);
    const int rings = ParseIntArg(args.takeOption(QStringLiteral("--rings"), QStringLiteral("3")),
                                  QStringLiteral("--rings"), 1, 50);
    const bool forFile = args.takeFlag(QStringLiteral("--file"));
    const bool simple = args.takeFlag(QStringLiteral("--simple"));
    const Rgb base = ParseHexArg(args.takeOption(QStringLiteral("--base"), QStringLiteral("FF0000")));
    args.expectEnd();

    // Rings of darker variations round the colour circle, one interactive sector per colour.
    Palette palette;
    const HSB hsb = ColorToHSB(base);
    ArtisticWheel transfer;
    // Builds segments × rings palette colours from the base hue, saturation and brightness.
    // DrawColorRing takes each ring's colours starting at index r × segments.
    palette.AddColorRings(segments, rings, false, 4, 0.8, hsb.h, hsb.s, hsb.b, false, &transfer);
    // --file builds the scene for a file instead of for the player.
    const bool forPlayer = !forFile;
    Scene scene(QSizeF(size), forPlayer);
    const double w = size.width(), h = size.height();
    // For 1000 x 1000: outer = 450 and inner = round(135) = 135. With 3 rings, t = 105, so ring 0
    // spans 135–240 and ring 2 spans 345–450 around the centre (500, 500).
    const double outer = std::round(std::min(w, h) * 0.45), inner = std::round(outer * 0.3);
    const double t = (outer - inner) / rings;
    const QPointF centre(std::floor(w / 2), std::floor(h / 2));
    // Above 72 segments the sectors are drawn without outlines. Otherwise the outermost ring gets
    // a 4 px rim and the others none.
    const double outline = segments > 72 ? 0 : 1;
    for (int r = 0; r < rings; ++r)
        DrawColorRing(scene, true, cvtNorm, true, clBlack, r * segments, palette, rsSector, -90, 0,
                      r == rings - 1 ? 4 * outline : 0, outline, segments, std::round(inner + t * (r + 1)),
                      std::round(inner + t * r), centre);
    // --simple picks the simple GetClipName variant; otherwise the scene gets the detailed one.
    scene.AddGetClipName(simple ? ClipNameVariant::Simple : ClipNameVariant::Detailed);
    try {
        if (outKind == SceneOut::Swf) {
            scene.FinishToFile(out);
        } else {
            MoviePlayer player;
            player.resize(size);
            scene.FinishToPlayer(player, 0, 0);
            SavePng(player.FrameImage(), out);
        }
    } catch (const ESceneWriteError& e) {
        throw CliError(QString::fromStdString(e.what()));
    }
    return 0;
}

// Without --grab, this is an ordinary window that runs until it is closed. With --grab, it waits,
// optionally hovers, photographs and quits on its own.
int RunView(CliArgs& args)
{
    const QSize size = TakeSize(args);
    const QString grab = args.takeOption(QStringLiteral("--grab"));
    const QString hover = args.takeOption(QStringLiteral("--hover"));
    const QString in = args.takePositional(QStringLiteral("movie file"));
    args.expectEnd();

    const LoadedMovie loaded = ReadMovieArg(in);
    // The stage size, or the one from --size, becomes the player's minimum size, not the window's.
    Viewer viewer(loaded, size.isValid() ? size : StageSize(loaded.movie), QFileInfo(in).fileName());
    viewer.show();
    if (grab.isEmpty())
        return QApplication::exec();

    // Scripted look: optionally hover a point, then photograph the screen and leave.
    int status = 0;
    // The delays give the window time to appear and paint before the hover and again before the
    // shot. The lambdas capture locals by reference; this holds because they only run inside the
    // exec() below, while those locals are alive.
    QTimer::singleShot(400, &viewer, [&] {
        if (!hover.isEmpty()) {
            const QPointF p = ParsePoint(hover);
            const QPoint at(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
            Qt::MouseButtons held = Qt::NoButton;
            // A fresh `held` is enough because only a move is sent, which carries no button.
            SendMouse(viewer.Player(), QEvent::MouseMove, at, held);
        }
        QTimer::singleShot(300, &viewer, [&] {
            QScreen* screen = viewer.screen();
            // grabWindow(0) captures the whole screen, not just this window. The widget's own grab
            // is used only when the window has no screen.
            const QImage shot = screen ? screen->grabWindow(0).toImage() : viewer.grab().toImage();
            if (!shot.save(grab, "PNG")) {
                std::fprintf(stderr, "korvel-cli view: '%s' could not be written\n", grab.toUtf8().constData());
                // The failure is recorded for the return value, and the application still quits
                // instead of waiting for a window close.
                status = 1;
            }
            QApplication::quit();
        });
    });
    QApplication::exec();
    return status;
}
