#include "harmony/ColorFormula.h"

#include "palette/XmlDoc.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kFormulaErrorText = "Error in formula";

QString WithoutBlanks(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (!c.isSpace())
            out.append(c);
    return out;
}

FormulaBase ReadBase(const XmlElement& node, const QString& name)
{
    const QString word = node.Attribute(name);
    if (word == QLatin1String("None"))
        return fbNone;
    if (word == QLatin1String("BaseColor"))
        return fbBaseColor;
    if (word == QLatin1String("PreviousColor"))
        return fbPreviousColor;
    throw EFormulaReadError();
}

// Formula files are hand-edited; a number that does not parse takes the default rather
// than failing the whole file.
int ReadInt(const XmlElement& node, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = node.Attribute(name).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool ReadYes(const XmlElement& node, const QString& name)
{
    return node.Attribute(name) == QLatin1String("Yes");
}

// Brings a hue into [0, 360) for the conversions, which expect at most one turn. Only
// a file with clamps beyond the circle can produce such hues.
double NormalizeHue(double h)
{
    if (!std::isfinite(h))
        return 0;
    if (h < 0 || h >= 360) {
        h = std::fmod(h, 360.0);
        if (h < 0)
            h += 360;
        if (h >= 360)
            h = 0;
    }
    return h;
}

double Clamp01(double x)
{
    if (!(x >= 0))
        return 0;
    return x > 1 ? 1 : x;
}

double BaseOffset(FormulaBase base, double fromBase, double fromPrevious)
{
    switch (base) {
    case fbBaseColor: return fromBase;
    case fbPreviousColor: return fromPrevious;
    case fbNone: break;
    }
    return 0;
}

// Above the maximum becomes the maximum, then below the minimum becomes the minimum.
double ClampTo(double x, double lo, double hi)
{
    if (x > hi)
        x = hi;
    if (x < lo)
        x = lo;
    return x;
}

} // namespace

EFormulaReadError::EFormulaReadError() : std::runtime_error(kFormulaErrorText) {}

// ---------------------------------------------------------------------------------------

void ColorFormulaElement::SetTitle(const QString& value) { m_title = value.trimmed(); }
void ColorFormulaElement::SetId(const QString& value) { m_id = WithoutBlanks(value); }
void ColorFormulaElement::SetLink(const QString& value) { m_link = WithoutBlanks(value); }

void ColorFormulaElement::Assign(const ColorFormulaElement& source)
{
    if (&source == this)
        return;
    m_title = source.m_title;
    m_description = source.m_description;
    m_id = source.m_id;
    m_link = source.m_link;
    hueBase = source.hueBase;
    satBase = source.satBase;
    brtBase = source.brtBase;
    hueVal = source.hueVal;
    satVal = source.satVal;
    brtVal = source.brtVal;
    hueMin = source.hueMin;
    hueMax = source.hueMax;
    satMin = source.satMin;
    satMax = source.satMax;
    brtMin = source.brtMin;
    brtMax = source.brtMax;
    satInv = source.satInv;
    brtInv = source.brtInv;
    color = source.color;
}

void ColorFormulaElement::LoadFromXml(const XmlElement& node)
{
    // Parse the words before touching anything, so a bad element leaves no trace.
    const FormulaBase parsedHueBase = ReadBase(node, QStringLiteral("HueBase"));
    const FormulaBase parsedSatBase = ReadBase(node, QStringLiteral("SatBase"));
    const FormulaBase parsedBrtBase = ReadBase(node, QStringLiteral("BrtBase"));

    SetTitle(node.Attribute(QStringLiteral("Title")));
    SetDescription(node.Attribute(QStringLiteral("Description")));
    SetId(node.Attribute(QStringLiteral("Id")));
    SetLink(node.Attribute(QStringLiteral("Link")));
    hueBase = parsedHueBase;
    satBase = parsedSatBase;
    brtBase = parsedBrtBase;
    hueVal = ReadInt(node, QStringLiteral("HueVal"), 0);
    satVal = ReadInt(node, QStringLiteral("SatVal"), 0);
    brtVal = ReadInt(node, QStringLiteral("BrtVal"), 0);
    hueMin = ReadInt(node, QStringLiteral("HueMin"), 0);
    satMin = ReadInt(node, QStringLiteral("SatMin"), 0);
    brtMin = ReadInt(node, QStringLiteral("BrtMin"), 0);
    hueMax = ReadInt(node, QStringLiteral("HueMax"), 360);
    satMax = ReadInt(node, QStringLiteral("SatMax"), 255);
    brtMax = ReadInt(node, QStringLiteral("BrtMax"), 255);
    satInv = ReadYes(node, QStringLiteral("SatInv"));
    brtInv = ReadYes(node, QStringLiteral("BrtInv"));
}

bool ColorFormulaElement::CopiesBaseColor() const
{
    return hueBase == fbBaseColor && satBase == fbBaseColor && brtBase == fbBaseColor &&
           hueVal == 0 && satVal == 0 && brtVal == 0 && hueMin == 0 && hueMax == 360 &&
           satMin == 0 && brtMin == 0 && satMax == 255 && brtMax == 255;
}

// ---------------------------------------------------------------------------------------

ColorFormula::ColorFormula() = default;
ColorFormula::~ColorFormula() = default;

ColorFormulaElement* ColorFormula::Elements(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_elements[static_cast<size_t>(index)].get();
}

ColorFormulaElement* ColorFormula::AddElement()
{
    if (Count() >= m_maxElements)
        return nullptr;
    m_elements.push_back(std::make_unique<ColorFormulaElement>());
    return m_elements.back().get();
}

void ColorFormula::Clear() { m_elements.clear(); }

void ColorFormula::Assign(const ColorFormula& source)
{
    if (&source == this)
        return;
    m_title = source.m_title;
    m_description = source.m_description;
    m_maxElements = source.m_maxElements;
    m_transferMode = source.m_transferMode;
    pattern = source.pattern;
    ctls = source.ctls;
    m_base = source.m_base;
    m_elements.clear();
    for (const auto& e : source.m_elements) {
        auto copy = std::make_unique<ColorFormulaElement>();
        copy->Assign(*e);
        m_elements.push_back(std::move(copy));
    }
    Recalculate();
}

void ColorFormula::SetBaseHSB(double hue, double saturation, double brightness)
{
    m_base = HSBToRGB(NormalizeHue(hue), saturation, brightness);
    Recalculate();
}

void ColorFormula::Recalculate()
{
    const HSB base = RGBToHSB(m_base.r, m_base.g, m_base.b);
    RGBf previous = m_base;
    for (const auto& e : m_elements) {
        const HSB prev = RGBToHSB(previous.r, previous.g, previous.b);

        double H = e->hueVal + BaseOffset(e->hueBase, base.h, prev.h);
        double S = e->satVal / 255.0 + BaseOffset(e->satBase, base.s, prev.s);
        double V = e->brtVal / 255.0 + BaseOffset(e->brtBase, base.b, prev.b);

        if (H >= 360)
            H -= 360;
        else if (H < 0)
            H += 360;
        if (e->satInv)
            S = 1 - S;
        if (e->brtInv)
            V = 1 - V;

        H = ClampTo(H, e->hueMin, e->hueMax);
        S = ClampTo(S, e->satMin / 255.0, e->satMax / 255.0);
        V = ClampTo(V, e->brtMin / 255.0, e->brtMax / 255.0);

        // The file's clamps are trusted for shaping the colour but not for staying on the
        // circle and in 0..1: beyond those the conversions would produce a colour from a
        // different part of the wheel or bytes that spill into the next channel.
        H = NormalizeHue(H);
        S = Clamp01(S);
        V = Clamp01(V);

        if (!m_transferMode)
            e->color = HSBToColor(H, S, V);
        else if (e->CopiesBaseColor())
            // From the unclamped base, so a base lighter than the artistic wheel keeps
            // its brightness.
            e->color = m_transfer.ArtisticToColor(base.h, base.s, base.b, -1, -1, -1);
        else
            e->color = m_transfer.ArtisticToColor(H, S, V, -1, -1, -1);

        previous = HSBToRGB(H, S, V);
    }
    if (onFormulaChange)
        onFormulaChange(this);
}

// ---------------------------------------------------------------------------------------

ColorFormulaList::ColorFormulaList() = default;
ColorFormulaList::~ColorFormulaList() = default;

ColorFormula* ColorFormulaList::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

ColorFormula* ColorFormulaList::AddFormula()
{
    if (Count() >= m_maxElements)
        return nullptr;
    m_items.push_back(std::make_unique<ColorFormula>());
    return m_items.back().get();
}

void ColorFormulaList::Clear() { m_items.clear(); }

int ColorFormulaList::IndexOfTitle(const QString& title) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)]->Title() == title)
            return i;
    return -1;
}

void ColorFormulaList::Assign(const ColorFormulaList& source)
{
    if (&source == this)
        return;
    m_title = source.m_title;
    m_description = source.m_description;
    Clear();
    for (const auto& f : source.m_items) {
        ColorFormula* copy = AddFormula();
        if (!copy)
            break;
        copy->Assign(*f);
    }
}

bool ColorFormulaList::LoadFromFile(const QString& fileName, bool append)
{
    XmlDocument document;
    const bool loaded = document.LoadFromFile(fileName);
    return LoadFromDocument(loaded, document, append);
}

bool ColorFormulaList::LoadFromBytes(const QByteArray& data, bool append)
{
    XmlDocument document;
    const bool loaded = document.LoadFromBytes(data);
    return LoadFromDocument(loaded, document, append);
}

bool ColorFormulaList::LoadFromDocument(bool loaded, const XmlDocument& document, bool append)
{
    m_lastError.clear();
    if (!append)
        Clear();
    if (!loaded || !document.Root()) {
        m_lastError = document.ErrorString();
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The formula file could not be read");
        return false;
    }
    const XmlElement* root = document.Root();
    if (root->Name() != QLatin1String("ColorFormulas"))
        return true;

    int formulaNumber = 0;
    for (const XmlElement* node : root->Children()) {
        if (node->Name() != QLatin1String("Formula"))
            continue;
        ++formulaNumber;
        ColorFormula* formula = AddFormula();
        if (!formula) {
            m_lastError = QStringLiteral("More than %1 formulas in the file").arg(m_maxElements);
            return false;
        }
        formula->SetTitle(node->Attribute(QStringLiteral("Title")));
        bool ok = false;
        const int pattern = node->Attribute(QStringLiteral("Pattern")).trimmed().toInt(&ok, 10);
        formula->pattern = ok ? pattern : 1;
        const QString ctls = node->Attribute(QStringLiteral("Ctls"));
        std::uint8_t flags = 0;
        for (int k = 0; k < 6 && k < ctls.size(); ++k)
            if (ctls.at(k) == QLatin1Char('0'))
                flags |= static_cast<std::uint8_t>(1u << k);
        formula->ctls = flags;

        int elementNumber = 0;
        for (const XmlElement* child : node->Children()) {
            if (child->Name() == QLatin1String("Description")) {
                formula->SetDescription(child->Text());
            } else if (child->Name() == QLatin1String("Color")) {
                ++elementNumber;
                const auto where = [&] {
                    return QStringLiteral(" (formula %1 \"%2\", color %3)")
                        .arg(formulaNumber)
                        .arg(formula->Title())
                        .arg(elementNumber);
                };
                ColorFormulaElement element;
                try {
                    element.LoadFromXml(*child);
                } catch (const EFormulaReadError& error) {
                    m_lastError = QString::fromLatin1(error.what()) + where();
                    formula->Recalculate();
                    return false;
                }
                ColorFormulaElement* added = formula->AddElement();
                if (!added) {
                    m_lastError = QStringLiteral("More than %1 colors in a formula")
                                     .arg(formula->MaxElements()) +
                                 where();
                    formula->Recalculate();
                    return false;
                }
                added->Assign(element);
            }
        }
        // Colours are meaningful from the start, computed from the default base colour.
        formula->Recalculate();
    }
    return true;
}
