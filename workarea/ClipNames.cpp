#include "workarea/ClipNames.h"

#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"

#include <QPoint>
#include <QStringList>

namespace {

const QStringList& Prefixes()
{
    static const QStringList prefixes = QString::fromLatin1(kClipPrefixes).split(QLatin1Char(','));
    return prefixes;
}

// "%.4u": at least four digits; a negative number is printed as the unsigned value it is.
QString Number4(int number) { return QStringLiteral("%1").arg(static_cast<unsigned>(number), 4, 10, QLatin1Char('0')); }

int NumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

QString ClipPrefix(int kind)
{
    return kind >= 0 && kind < kClipKindCount ? Prefixes()[kind] : QString();
}

QString ClipName(int kind, int number, Rgb color)
{
    // Scenes name every swatch, hundreds per rebuild: one string, written in place.
    QString name = ClipPrefix(kind);
    name.reserve(name.size() + 1 + 10 + 8);
    name += QLatin1Char('_');
    if (number >= 0 && number <= 9999) {
        for (int divisor : {1000, 100, 10, 1})
            name += QLatin1Char(static_cast<char>('0' + number / divisor % 10));
    } else {
        name += Number4(number);
    }
    if (kind == ckSwatch || kind == ckFormula || kind == ckSwatch2) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        name += QLatin1String("_#");
        for (int channel : {GetRValue(color), GetGValue(color), GetBValue(color)}) {
            name += QLatin1Char(kHex[(channel >> 4) & 0xF]);
            name += QLatin1Char(kHex[channel & 0xF]);
        }
    }
    return name;
}

QString LessonClipName(int number, const QString& text)
{
    return ClipPrefix(ckLesson) + QLatin1Char('_') + Number4(number) + QLatin1Char('_') + text;
}

ParsedClipName ParseClipName(const QString& name)
{
    ParsedClipName r;
    const qsizetype sep = name.indexOf(QLatin1Char('_'));
    const QString prefix = sep < 0 ? name : name.left(sep);
    const qsizetype kind = Prefixes().indexOf(prefix);
    if (kind < 0)
        return r;
    r.kind = static_cast<std::uint8_t>(kind);
    const QString rest = sep < 0 ? QString() : name.mid(sep + 1);
    const qsizetype next = rest.indexOf(QLatin1Char('_'));
    const QString field = next < 0 ? rest : rest.left(next);
    const QString tail = next < 0 ? QString() : rest.mid(next + 1);
    switch (r.kind) {
    case ckSwatch:
    case ckFormula:
    case ckSwatch2:
        r.number = NumberOr(field, -1);
        r.color = HexToColor(tail, clSilver);
        break;
    case ckCommand:
        r.number = NumberOr(field, -1);
        break;
    case ckLesson:
        r.number = NumberOr(field, -1);
        r.text = tail;
        break;
    default:  // "#C4": only the prefix counts
        r.number = 0;
        break;
    }
    return r;
}

PageRequest ParsePageRequest(const QString& argument)
{
    PageRequest r;
    const qsizetype sep = argument.indexOf(QLatin1Char('_'));
    r.number = NumberOr(sep < 0 ? argument : argument.left(sep), -1);
    if (sep >= 0)
        r.text = argument.mid(sep + 1);
    return r;
}

QString ClipNameFromAnswer(const QString& answer)
{
    QString out;
    out.reserve(answer.size());
    qsizetype i = 0;
    while (i < answer.size()) {
        if (answer[i] == QLatin1Char('<')) {
            const qsizetype close = answer.indexOf(QLatin1Char('>'), i);
            if (close >= 0) {
                const QStringView tag = QStringView(answer).mid(i, close - i + 1);
                if (tag.contains(QLatin1String("string"))) {
                    i = close + 1;
                    continue;
                }
                out += tag;
                i = close + 1;
                continue;
            }
        }
        out += answer[i++];
    }
    return out;
}

bool IsNoClip(const QString& name) { return name.isEmpty() || name == QLatin1String("_"); }

QString GetClipNameAt(MoviePlayer& player, const QPoint& widgetPos)
{
    if (!player.IsLoaded())
        return QString();
    player.SendMouseMove(widgetPos);
    return ClipNameFromAnswer(player.CallFunction(QString::fromLatin1(kGetClipNameRequest)));
}
