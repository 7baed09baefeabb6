#include "workarea/pages/TestPatternConfig.h"

#include "colour/Colors.h"

namespace testpattern {

namespace {

const QString kTemplateFile = QStringLiteral("TemplateFile");
const QString kPresets = QStringLiteral("Presets");
const QString kPreset = QStringLiteral("Preset");
const QString kCurrent = QStringLiteral("Current");
const QString kCurrentPreset = QStringLiteral("CurrentPreset");
const QString kFactoryDefault = QStringLiteral("FactoryDefault");

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool ReadBool(const XmlElement& node, const QString& name, bool fallback)
{
    const XmlElement* child = node.FirstChild(name);
    if (!child)
        return fallback;
    const QString text = child->Text().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

// Decimal 0x00BBGGRR. Only the outline may be -1 ("none"); anything else out of range (a
// system colour made elsewhere, a stray number) takes the default.
Rgb ReadColor(const XmlElement& node, const QString& name, Rgb fallback, bool allowNone = false)
{
    const XmlElement* child = node.FirstChild(name);
    if (!child)
        return fallback;
    bool ok = false;
    const qlonglong value = child->Text().trimmed().toLongLong(&ok);
    if (ok && allowNone && value == -1)
        return 0xFFFFFFFF;
    if (!ok || value < 0 || value > 0xFFFFFF)
        return fallback;
    return static_cast<Rgb>(value);
}

void AddText(XmlElement& node, const QString& name, const QString& text)
{
    node.AppendChild(name)->SetText(text);
}

bool ReadLegacyColor(const QString& text, Rgb& color)
{
    // HexToColor has no failure answer: two different fallbacks tell a malformed text.
    const Rgb a = HexToColor(text.trimmed(), 0x01000000);
    const Rgb b = HexToColor(text.trimmed(), 0x02000000);
    if (a != b)
        return false;
    color = a;
    return true;
}

} // namespace

PatternState ReadState(const XmlElement& node)
{
    PatternState state;
    if (const XmlElement* list = node.FirstChild(QStringLiteral("ColorAssignments")))
        for (const XmlElement* item : list->ChildrenNamed(QStringLiteral("Item")))
            if (!item->Text().isEmpty())
                state.assignments << item->Text();
    state.showFormulaBar = ReadBool(node, QStringLiteral("ShowFormulaBar"), true);
    state.showLinkedColors = ReadBool(node, QStringLiteral("ShowLinkedColors"), true);
    state.background = ReadColor(node, QStringLiteral("BackgroundColor"), 0xFFFFFF);
    state.outline = ReadColor(node, QStringLiteral("OutlineColor"), 0, true);
    state.showOutline = ReadBool(node, QStringLiteral("ShowOutline"), true);
    state.baseColor = ReadColor(node, QStringLiteral("BaseColor"), 255);
    if (const XmlElement* formula = node.FirstChild(QStringLiteral("ColorFormula")))
        state.formula = formula->Text();
    if (const XmlElement* preset = node.FirstChild(kCurrentPreset))
        state.currentPreset = preset->Text();
    return state;
}

void WriteState(XmlElement& node, const PatternState& state, const QString& name, bool withCurrentPreset)
{
    node.RemoveAllChildren();
    if (!name.isEmpty())
        node.SetAttribute(QStringLiteral("Name"), name);
    XmlElement* list = node.AppendChild(QStringLiteral("ColorAssignments"));
    for (const QString& line : state.assignments)
        list->AppendChild(QStringLiteral("Item"))->SetText(line);
    AddText(node, QStringLiteral("ShowFormulaBar"), BoolText(state.showFormulaBar));
    AddText(node, QStringLiteral("ShowLinkedColors"), BoolText(state.showLinkedColors));
    AddText(node, QStringLiteral("BackgroundColor"), QString::number(state.background));
    AddText(node, QStringLiteral("OutlineColor"), QString::number(static_cast<qint32>(state.outline)));
    AddText(node, QStringLiteral("ShowOutline"), BoolText(state.showOutline));
    AddText(node, QStringLiteral("BaseColor"), QString::number(state.baseColor));
    if (!state.formula.isEmpty())
        AddText(node, QStringLiteral("ColorFormula"), state.formula);
    if (withCurrentPreset && !state.currentPreset.isEmpty())
        AddText(node, kCurrentPreset, state.currentPreset);
}

QString DelimitedText(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items) {
        if (item.contains(u',') || item.contains(u'"') || item.contains(u' ') || item.isEmpty())
            quoted << u'"' + QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
        else
            quoted << item;
    }
    return quoted.join(u',');
}

QStringList SplitDelimitedText(const QString& text)
{
    QStringList items;
    QString item;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                item += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            any = true;
        } else if (c == u',') {
            if (any || !item.trimmed().isEmpty())
                items << item;
            item.clear();
            any = false;
        } else {
            item += c;
        }
    }
    if (any || !item.trimmed().isEmpty())
        items << item;
    return items;
}

LegacyConfig ApplyLegacyConfig(const QString& text, PatternState& state)
{
    LegacyConfig legacy;
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        auto is = [&](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Testptn_ColorAssignments"))
            state.assignments = SplitDelimitedText(value.trimmed());
        else if (is("Testptn_ColorFormula"))
            state.formula = value.trimmed();
        else if (is("Testptn_BackgroundColor"))
            ReadLegacyColor(value, state.background);
        else if (is("Testptn_OutlineColor"))
            ReadLegacyColor(value, state.outline);
        else if (is("Testptn_ShowOutline"))
            state.showOutline = value.trimmed() != QLatin1String("0");
        else if (is("Testptn_ShowFormulaBar"))
            state.showFormulaBar = value.trimmed() != QLatin1String("0");
        else if (is("Testptn_ShowLinkedColors"))
            state.showLinkedColors = value.trimmed() != QLatin1String("0");
        else if (is("Testptn_BaseColor"))
            legacy.baseColorValid = ReadLegacyColor(value, legacy.baseColor);
    }
    return legacy;
}

// -- Config. --

Config::Config()
    : m_doc(std::make_unique<XmlDocument>(QString::fromLatin1(kConfigRoot)))
{
}

Config::~Config() = default;
Config::Config(Config&&) noexcept = default;
Config& Config::operator=(Config&&) noexcept = default;

void Config::New(const QString& relativeTemplatePath)
{
    m_doc = std::make_unique<XmlDocument>(QString::fromLatin1(kConfigRoot));
    XmlElement* root = m_doc->Root();
    root->AppendChild(kTemplateFile)->SetText(relativeTemplatePath);
    root->AppendChild(kPresets);
    root->AppendChild(kCurrent);
    root->AppendChild(kFactoryDefault);
}

bool Config::Load(const QString& fileName)
{
    auto doc = std::make_unique<XmlDocument>();
    if (!doc->LoadFromFile(fileName) || doc->RootName() != QLatin1String(kConfigRoot))
        return false;
    m_doc = std::move(doc);
    return true;
}

bool Config::LoadFromBytes(const QByteArray& bytes)
{
    auto doc = std::make_unique<XmlDocument>();
    if (!doc->LoadFromBytes(bytes) || doc->RootName() != QLatin1String(kConfigRoot))
        return false;
    m_doc = std::move(doc);
    return true;
}

bool Config::Save(const QString& fileName) const
{
    return m_doc->SaveToFile(fileName);
}

QByteArray Config::SaveToBytes() const
{
    return m_doc->SaveToBytes();
}

XmlElement* Config::Child(const QString& name)
{
    XmlElement* root = m_doc->Root();
    if (!root)
        root = m_doc->CreateRoot(QString::fromLatin1(kConfigRoot));
    XmlElement* child = root->FirstChild(name);
    return child ? child : root->AppendChild(name);
}

XmlElement* Config::Presets()
{
    return Child(kPresets);
}

XmlElement* Config::Current()
{
    return Child(kCurrent);
}

XmlElement* Config::FactoryDefault() const
{
    return m_doc->Root() ? m_doc->Root()->FirstChild(kFactoryDefault) : nullptr;
}

QStringList Config::PresetNames()
{
    QStringList names;
    for (const XmlElement* preset : Presets()->ChildrenNamed(kPreset))
        names << preset->Attribute(QStringLiteral("Name"));
    return names;
}

XmlElement* Config::FindPreset(const QString& name)
{
    for (XmlElement* preset : Presets()->ChildrenNamed(kPreset))
        if (preset->Attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
            return preset;
    return nullptr;
}

void Config::SetPreset(const QString& name, const PatternState& state)
{
    XmlElement* preset = FindPreset(name);
    if (!preset)
        preset = Presets()->AppendChild(kPreset);
    WriteState(*preset, state, name);
}

bool Config::DeletePreset(const QString& name)
{
    // The element tree has no single-child removal: rebuild Presets without that one.
    XmlElement* presets = Presets();
    XmlDocument scratch(QStringLiteral("scratch"));
    bool removed = false;
    for (const XmlElement* preset : presets->Children()) {
        if (!removed && preset->Name() == kPreset
            && preset->Attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0) {
            removed = true;
            continue;
        }
        scratch.Root()->AppendCopy(*preset);
    }
    if (!removed)
        return false;
    presets->RemoveAllChildren();
    for (const XmlElement* preset : scratch.Root()->Children())
        presets->AppendCopy(*preset);
    return true;
}

bool Config::RestoreFactoryDefaults()
{
    const XmlElement* factory = FactoryDefault();
    const XmlElement* factoryPresets = factory ? factory->FirstChild(kPresets) : nullptr;
    if (!factoryPresets)
        return false;
    XmlDocument scratch(QStringLiteral("scratch"));
    scratch.Root()->AppendCopy(*factoryPresets);
    if (const XmlElement* current = factory->FirstChild(kCurrent))
        scratch.Root()->AppendCopy(*current);

    XmlElement* presets = Presets();
    presets->RemoveAllChildren();
    for (const XmlElement* preset : scratch.Root()->Child(0)->Children())
        presets->AppendCopy(*preset);
    if (const XmlElement* current = scratch.Root()->FirstChild(kCurrent)) {
        XmlElement* mine = Current();
        mine->RemoveAllChildren();
        for (const XmlElement* child : current->Children())
            mine->AppendCopy(*child);
    }
    return true;
}

void Config::SaveFactoryDefaults(const PatternState& current)
{
    XmlElement* factory = FactoryDefault();
    if (!factory)
        factory = m_doc->Root()->AppendChild(kFactoryDefault);
    factory->RemoveAllChildren();
    factory->AppendCopy(*Presets());
    WriteState(*factory->AppendChild(kCurrent), current, QString(), true);
}

} // namespace testpattern
