#pragma once
// Colour formulas: small recipes that derive a fixed set of colours from the base
// colour, read from ".cff" XML files. One file holds many formulas; each formula is an
// ordered list of elements, and each element yields one colour by setting hue,
// saturation and brightness absolutely or as offsets from the base colour or from the
// element before it.
//
// Units: hue values and clamps in degrees, saturation and brightness values and clamps
// on 0..255 (a file's integers as written).

#include "colour/ColorTypes.h"
#include "colour/Colors.h"
#include "colour/Events.h"
#include "harmony/ArtisticWheel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class XmlDocument;
class XmlElement;

// Malformed attributes of a formula element. The file readers catch it and end the
// load; it never leaves LoadFromFile.
class EFormulaReadError : public std::runtime_error {
public:
    EFormulaReadError();
};

// What a component is relative to. In a file: "None", "BaseColor", "PreviousColor".
enum FormulaBase { fbNone = 0, fbBaseColor = 1, fbPreviousColor = 2 };

using FormulaChangeEvent = NotifyEvent;

class ColorFormulaElement : public EventSource {
public:
    // Caption; blanks trimmed at both ends.
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& value) { m_description = value; }
    // Identifiers, with every blank removed.
    const QString& Id() const { return m_id; }
    void SetId(const QString& value);
    const QString& Link() const { return m_link; }
    void SetLink(const QString& value);

    FormulaBase hueBase = fbNone;
    FormulaBase satBase = fbNone;
    FormulaBase brtBase = fbNone;
    // Value or offset: hue in degrees, saturation and brightness on 0..255.
    int hueVal = 0;
    int satVal = 255;
    int brtVal = 255;
    // Clamps, same units.
    int hueMin = 0;
    int hueMax = 360;
    int satMin = 0;
    int satMax = 255;
    int brtMin = 0;
    int brtMax = 255;
    // Invert the component (x becomes 1 - x) before clamping.
    bool satInv = false;
    bool brtInv = false;
    // The colour computed by the last ColorFormula::Recalculate.
    Rgb color = clBlack;

    // Copies every field, the computed colour included.
    void Assign(const ColorFormulaElement& source);
    // Reads the attributes of a "Color" element. The three base words come first and
    // must each be exactly "None", "BaseColor" or "PreviousColor"; anything else,
    // absence included, throws EFormulaReadError and leaves this element untouched.
    // Numbers that are missing or malformed take their defaults.
    void LoadFromXml(const XmlElement& node);

    // True for the element that reproduces the base colour unchanged (every base the
    // base colour, every value 0, every clamp at its full range).
    bool CopiesBaseColor() const;

private:
    QString m_title;
    QString m_description;
    QString m_id;
    QString m_link;
};

class ColorFormula : public EventSource {
public:
    ColorFormula();
    ~ColorFormula() override;
    ColorFormula(const ColorFormula&) = delete;
    ColorFormula& operator=(const ColorFormula&) = delete;

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& value) { m_description = value; }
    // Most elements AddElement will create (16 unless changed).
    int MaxElements() const { return m_maxElements; }
    void SetMaxElements(int value) { m_maxElements = value; }
    // True: the formula works in the artistic space of the painter's wheel, and the base
    // triple given to SetBaseHSB is artistic. False: plain HSB throughout.
    bool TransferMode() const { return m_transferMode; }
    void SetTransferMode(bool value) { m_transferMode = value; }

    // As read from the file: the preferred shape style (1 when not given) and six
    // flags, bit k set when character k of "Ctls" is "0".
    int pattern = 1;
    std::uint8_t ctls = 0;

    int Count() const { return static_cast<int>(m_elements.size()); }
    // nullptr outside 0..Count-1.
    ColorFormulaElement* Elements(int index) const;
    // A new element at the end, or nullptr once MaxElements elements exist.
    ColorFormulaElement* AddElement();
    void Clear();

    // Copies texts, settings, every element and the base colour, then recalculates.
    void Assign(const ColorFormula& source);

    // Stores the base colour (hue in degrees, saturation 0..1, brightness 0..1 in plain
    // HSB, possibly above 1 in artistic space) and recalculates.
    void SetBaseHSB(double hue, double saturation, double brightness);
    // The base colour as red, green and blue fractions; an artistic brightness above 1
    // shows as fractions above 1, which is how it survives until Recalculate.
    RGBf BaseColor() const { return m_base; }

    // Computes every element's Color in order, then fires onFormulaChange.
    void Recalculate();

    const ArtisticWheel& Transfer() const { return m_transfer; }

    FormulaChangeEvent onFormulaChange;

private:
    QString m_title;
    QString m_description;
    int m_maxElements = 16;
    bool m_transferMode = true;
    RGBf m_base{1.0, 0.8, 0.0};
    ArtisticWheel m_transfer;
    std::vector<std::unique_ptr<ColorFormulaElement>> m_elements;
};

class ColorFormulaList : public EventSource {
public:
    ColorFormulaList();
    ~ColorFormulaList() override;
    ColorFormulaList(const ColorFormulaList&) = delete;
    ColorFormulaList& operator=(const ColorFormulaList&) = delete;

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& value) { m_description = value; }
    // Most formulas AddFormula will create (255 unless changed).
    int MaxElements() const { return m_maxElements; }
    void SetMaxElements(int value) { m_maxElements = value; }

    int Count() const { return static_cast<int>(m_items.size()); }
    // nullptr outside 0..Count-1.
    ColorFormula* Items(int index) const;
    // A new empty formula at the end, or nullptr once MaxElements formulas exist.
    ColorFormula* AddFormula();
    void Clear();
    // Position of the first formula with exactly this title, -1 if none.
    int IndexOfTitle(const QString& title) const;

    // Copies title, description and every formula.
    void Assign(const ColorFormulaList& source);

    // Reads a formula file; unless append the list is emptied first. Any error (missing
    // or malformed file, a malformed element, too many elements or formulas) ends the
    // load and answers false; whatever was read before the error stays in the list.
    // A document whose root is not "ColorFormulas" reads as no formulas at all.
    bool LoadFromFile(const QString& fileName, bool append);
    bool LoadFromBytes(const QByteArray& data, bool append);
    // What ended the last load early, with where; empty after a clean load.
    const QString& LastError() const { return m_lastError; }

private:
    bool LoadFromDocument(bool loaded, const XmlDocument& document, bool append);

    QString m_title;
    QString m_description;
    int m_maxElements = 255;
    QString m_lastError;
    std::vector<std::unique_ptr<ColorFormula>> m_items;
};
