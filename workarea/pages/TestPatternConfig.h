#pragma once
// The configuration a template keeps beside it (".ccxg", XML): named presets of colour
// assignments and display options, the state in use when the template was last left, and
// the factory defaults the shipped templates come with. Older ".ccfg"/".dcfg" files
// (Name=Value text) are read too.
//
//   <TemplateConfigFile>
//     <TemplateFile>Web/Landing Page.swf</TemplateFile>
//     <Presets><Preset Name="Ocean">...state...</Preset></Presets>
//     <Current>...state...<CurrentPreset>Ocean</CurrentPreset></Current>
//     <FactoryDefault><Presets>...</Presets><Current>...</Current></FactoryDefault>
//   </TemplateConfigFile>
//
// A state is, in this order: ColorAssignments (one Item per "name=value" line),
// ShowFormulaBar, ShowLinkedColors, BackgroundColor, OutlineColor, ShowOutline, BaseColor,
// ColorFormula. Booleans are "True"/"False", colours decimal 0x00BBGGRR integers.

#include "colour/ColorTypes.h"
#include "palette/XmlDoc.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace testpattern {

inline constexpr const char* kConfigRoot = "TemplateConfigFile";

struct PatternState {
    QStringList assignments;
    bool showFormulaBar = true;
    bool showLinkedColors = true;
    Rgb background = 0xFFFFFF;
    Rgb outline = 0;
    bool showOutline = true;
    Rgb baseColor = 255;
    QString formula; // title; empty: none selected
    QString currentPreset; // Current only
};

// Reads a preset or Current; malformed values take their defaults.
PatternState ReadState(const XmlElement& node);
// Replaces the node's children with the state (and its "Name" when given).
void WriteState(XmlElement& node, const PatternState& state, const QString& name = QString(),
    bool withCurrentPreset = false);

// The older Name=Value files: applies what they hold to State (a malformed colour keeps
// the value). BaseColor is reported apart, since it goes to the main window.
struct LegacyConfig {
    bool baseColorValid = false;
    Rgb baseColor = 0;
};
LegacyConfig ApplyLegacyConfig(const QString& text, PatternState& state);
// The comma-delimited list of the settings ("a=1","b c=2"), and back.
QString DelimitedText(const QStringList& items);
QStringList SplitDelimitedText(const QString& text);

class Config {
public:
    Config();
    ~Config();
    Config(Config&&) noexcept;
    Config& operator=(Config&&) noexcept;

    // A document with the root, TemplateFile and empty Presets, Current and FactoryDefault.
    void New(const QString& relativeTemplatePath);
    // False (and this config unchanged) for a file that cannot be read or whose root is
    // not TemplateConfigFile.
    bool Load(const QString& fileName);
    bool LoadFromBytes(const QByteArray& bytes);
    bool Save(const QString& fileName) const;
    QByteArray SaveToBytes() const;

    XmlDocument& Document() { return *m_doc; }
    XmlElement* Presets(); // created when missing
    XmlElement* Current();
    XmlElement* FactoryDefault() const; // nullptr when missing

    QStringList PresetNames();
    // First preset with that name, without regard to case; nullptr if none.
    XmlElement* FindPreset(const QString& name);
    // Writes State as the preset Name (added at the end when new).
    void SetPreset(const QString& name, const PatternState& state);
    bool DeletePreset(const QString& name);

    // The factory presets (and Current) copied over the user's. False when there are none.
    bool RestoreFactoryDefaults();
    // Factory defaults := the presets and this Current.
    void SaveFactoryDefaults(const PatternState& current);

private:
    XmlElement* Child(const QString& name);
    std::unique_ptr<XmlDocument> m_doc;
};

} // namespace testpattern
