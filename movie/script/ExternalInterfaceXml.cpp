#include "movie/script/ExternalInterfaceXml.h"

#include "movie/script/Interpreter.h"

#include <QXmlStreamReader>

#include <cmath>

namespace avm1 {

namespace {

QString XmlEscape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void ValueToXmlInto(Interpreter& vm, ScriptValue v, QString& out, int depth)
{
    switch (v.type) {
    case ValueType::Undefined:
        out += QLatin1String("<undefined/>");
        return;
    case ValueType::Null:
        out += QLatin1String("<null/>");
        return;
    case ValueType::Boolean:
        out += v.b ? QLatin1String("<true/>") : QLatin1String("<false/>");
        return;
    case ValueType::Number:
        out += QLatin1String("<number>") + Interpreter::NumberToString(v.num) + QLatin1String("</number>");
        return;
    case ValueType::String:
        out += QLatin1String("<string>") + XmlEscape(vm.Str(v.str)) + QLatin1String("</string>");
        return;
    case ValueType::Object:
        break;
    }
    // An answer that holds itself, or many copies of something big, would grow without
    // end: past the cap nothing more is written, and ValueToXml refuses the answer.
    if (out.size() > Interpreter::kMaxAnswerChars)
        return;
    if (depth > 16 || v.obj->kind == ObjectKind::Function || v.obj->kind == ObjectKind::Clip) {
        out += QLatin1String("<null/>");
        return;
    }
    if (v.obj->kind == ObjectKind::Array) {
        out += QLatin1String("<array>");
        // Checked per element too: a small array can hold millions of empty slots, and the
        // text of those alone would run to gigabytes.
        for (std::size_t i = 0; i < v.obj->elements.size() && out.size() <= Interpreter::kMaxAnswerChars; ++i) {
            out += QStringLiteral("<property id=\"%1\">").arg(i);
            ValueToXmlInto(vm, v.obj->elements[i], out, depth + 1);
            out += QLatin1String("</property>");
        }
        out += QLatin1String("</array>");
        return;
    }
    out += QLatin1String("<object>");
    for (const PropMap::Entry& e : v.obj->props.Entries()) {
        if (out.size() > Interpreter::kMaxAnswerChars)
            break;
        if (e.flags & 1)
            continue;
        out += QLatin1String("<property id=\"") + XmlEscape(vm.Str(e.key)) + QLatin1String("\">");
        ValueToXmlInto(vm, e.value, out, depth + 1);
        out += QLatin1String("</property>");
    }
    out += QLatin1String("</object>");
}

ScriptValue ReadXmlValue(Interpreter& vm, QXmlStreamReader& xml, int depth);

// Reads the children <property id=".."> of <array> or <object>; the reader is on the
// container's start element.
ScriptValue ReadContainer(Interpreter& vm, QXmlStreamReader& xml, bool array, int depth)
{
    ScriptObject* obj = array ? vm.NewArray() : vm.NewObject();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("property")) {
            xml.skipCurrentElement();
            continue;
        }
        const QString id = xml.attributes().value(QLatin1String("id")).toString();
        ScriptValue value;
        if (xml.readNextStartElement()) {
            value = ReadXmlValue(vm, xml, depth + 1);
            while (xml.readNextStartElement())
                xml.skipCurrentElement();
        }
        vm.SetMember(ScriptValue::Object(obj), vm.Intern(id), value);
    }
    return ScriptValue::Object(obj);
}

// The reader is on a value's start element; leaves it on that element's end.
ScriptValue ReadXmlValue(Interpreter& vm, QXmlStreamReader& xml, int depth)
{
    const auto name = xml.name();
    if (name == QLatin1String("string"))
        return vm.String(xml.readElementText());
    if (name == QLatin1String("number")) {
        bool ok = false;
        const double d = xml.readElementText().trimmed().toDouble(&ok);
        return ScriptValue::Number(ok ? d : std::nan(""));
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool b = name == QLatin1String("true");
        xml.skipCurrentElement();
        return ScriptValue::Bool(b);
    }
    if (name == QLatin1String("null")) {
        xml.skipCurrentElement();
        return ScriptValue::Null();
    }
    if ((name == QLatin1String("array") || name == QLatin1String("object")) && depth < 16)
        return ReadContainer(vm, xml, name == QLatin1String("array"), depth);
    xml.skipCurrentElement();
    return ScriptValue();
}

}  // namespace

QString ValueToXml(Interpreter& vm, ScriptValue value)
{
    QString out;
    ValueToXmlInto(vm, value, out, 0);
    if (out.size() > Interpreter::kMaxAnswerChars) {
        vm.Stop(QStringLiteral("An answer of this movie to the program is longer than %1 characters; it was dropped")
                    .arg(Interpreter::kMaxAnswerChars));
        return QString();
    }
    return out;
}

namespace {

// The requests pages send are short and plain: <invoke name=".." returntype="xml"/> or
// with an <arguments> list of strings, numbers, booleans, null and undefined. Reading
// them by hand spares an XML reader per call; anything else goes to the reader.
bool ParseInvokeFast(Interpreter& vm, QStringView xml, QString& name, std::vector<ScriptValue>& args)
{
    auto skipSpace = [&] {
        while (!xml.isEmpty() && xml.front().isSpace())
            xml = xml.mid(1);
    };
    auto eat = [&](QLatin1StringView token) {
        skipSpace();
        if (!xml.startsWith(token))
            return false;
        xml = xml.mid(token.size());
        return true;
    };
    // Text up to the next '<' with the five predefined entities; false on any other '&'.
    auto text = [&](QString& out) {
        const qsizetype end = xml.indexOf(QLatin1Char('<'));
        if (end < 0)
            return false;
        QStringView raw = xml.left(end);
        xml = xml.mid(end);
        out.clear();
        out.reserve(raw.size());
        while (!raw.isEmpty()) {
            const qsizetype amp = raw.indexOf(QLatin1Char('&'));
            if (amp < 0) {
                out += raw;
                break;
            }
            out += raw.left(amp);
            raw = raw.mid(amp);
            static const std::pair<QLatin1StringView, QChar> entities[] = {
                {QLatin1StringView("&lt;"), QLatin1Char('<')},    {QLatin1StringView("&gt;"), QLatin1Char('>')},
                {QLatin1StringView("&amp;"), QLatin1Char('&')},   {QLatin1StringView("&quot;"), QLatin1Char('"')},
                {QLatin1StringView("&apos;"), QLatin1Char('\'')}};
            bool known = false;
            for (const auto& [entity, c] : entities)
                if (raw.startsWith(entity)) {
                    out += c;
                    raw = raw.mid(entity.size());
                    known = true;
                    break;
                }
            if (!known)
                return false;
        }
        return true;
    };
    if (!eat(QLatin1StringView("<invoke")) || !eat(QLatin1StringView("name=\"")))
        return false;
    const qsizetype quote = xml.indexOf(QLatin1Char('"'));
    if (quote <= 0)
        return false;
    const QStringView nameView = xml.left(quote);
    if (nameView.contains(QLatin1Char('&')) || nameView.contains(QLatin1Char('<')))
        return false;
    xml = xml.mid(quote + 1);
    const qsizetype close = xml.indexOf(QLatin1Char('>'));
    if (close < 0 || xml.left(close).contains(QLatin1Char('<')))
        return false;
    const bool empty = close > 0 && xml[close - 1] == QLatin1Char('/');
    xml = xml.mid(close + 1);
    name = nameView.toString();
    if (empty) {
        skipSpace();
        return xml.isEmpty();
    }
    if (!eat(QLatin1StringView("<arguments>"))) {
        return eat(QLatin1StringView("</invoke>")) && (skipSpace(), xml.isEmpty());
    }
    QString value;
    for (;;) {
        if (eat(QLatin1StringView("</arguments>")))
            break;
        if (eat(QLatin1StringView("<string>"))) {
            if (!text(value) || !eat(QLatin1StringView("</string>")))
                return false;
            args.push_back(vm.String(value));
        } else if (eat(QLatin1StringView("<string/>"))) {
            args.push_back(vm.String(QString()));
        } else if (eat(QLatin1StringView("<number>"))) {
            if (!text(value) || !eat(QLatin1StringView("</number>")))
                return false;
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            args.push_back(ScriptValue::Number(ok ? d : std::nan("")));
        } else if (eat(QLatin1StringView("<true/>"))) {
            args.push_back(ScriptValue::Bool(true));
        } else if (eat(QLatin1StringView("<false/>"))) {
            args.push_back(ScriptValue::Bool(false));
        } else if (eat(QLatin1StringView("<null/>"))) {
            args.push_back(ScriptValue::Null());
        } else if (eat(QLatin1StringView("<undefined/>"))) {
            args.push_back(ScriptValue());
        } else {
            return false;
        }
    }
    if (!eat(QLatin1StringView("</invoke>")))
        return false;
    skipSpace();
    return xml.isEmpty();
}

}  // namespace

bool ParseInvoke(Interpreter& vm, const QString& text, QString& name, std::vector<ScriptValue>& args)
{
    if (ParseInvokeFast(vm, text, name, args))
        return true;
    name.clear();
    args.clear();
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("invoke"))
        return false;
    name = xml.attributes().value(QLatin1String("name")).toString();
    if (name.isEmpty())
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("arguments")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement())
            args.push_back(ReadXmlValue(vm, xml, 0));
    }
    return !xml.hasError();
}

}  // namespace avm1
