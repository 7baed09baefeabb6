#pragma once
// Test-pattern templates: SWF movies made elsewhere (a web page mock-up, a business card)
// whose named objects, the fills, are recoloured with the colours a user assigns.
//
// A template is untrusted input. Reading it goes through the bounded SWF reader, refuses
// anything newer than version 7 and any stage no screen could show, and never touches the
// template loaded before a failed read. Recolouring works on a copy.
//
// Needs QtCore and the SWF model only, so the fuzz target links it without widgets.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "movie/swf/SwfModel.h"

namespace testpattern {

// The three reasons a template is refused, as the page shows them.
inline constexpr const char* kReasonNotFound = "Reason: The template file was not found";
inline constexpr const char* kReasonNotSwf = "Reason: This is not a valid swf file";
inline constexpr const char* kReasonVersion = "Reason: This flash version is not supported";

inline constexpr int kMaxVersion = 7;
// A stage larger than this (pixels, either side) is refused as not a valid template.
inline constexpr int kMaxStageSide = 8192;
// The first character id of the template's own objects in a recoloured movie.
inline constexpr std::uint16_t kFirstTemplateId = 20000;

enum class TemplateError { None, NotFound, NotSwf, Version };

// Names of objects that are neither recoloured nor interactive start with one of these.
bool IsFillName(const QString& instanceName);
// The name of a fill as assignments and the shown movie know it: every "_" a blank.
QString FillKey(const QString& instanceName);

class Template {
public:
    // Reads the file; on failure this template keeps what it held.
    bool Load(const QString& path);
    bool LoadFromBytes(const QByteArray& bytes, const QString& path = QString());

    bool IsLoaded() const { return m_loaded; }
    const QString& Path() const { return m_path; }
    // Of the last Load: what went wrong, the page's reason text and the reader's detail.
    TemplateError Error() const { return m_error; }
    QString Reason() const;
    const QString& Detail() const { return m_detail; }

    const swf::Movie& Movie() const { return m_movie; }
    int Version() const { return m_movie.header.version; }
    // Stage size in pixels and frame rate of the template.
    QSizeF StageSize() const;
    double FrameRate() const { return m_movie.header.FrameRate(); }
    // PlaceObject2 tags of the main timeline that carry a name (n of the position greys).
    int NamedObjectCount() const { return m_namedObjects; }
    // The fills' keys in the order of placement, each once.
    const QStringList& Fills() const { return m_fills; }
    // The template's tags renumbered from kFirstTemplateId, computed once per load.
    const std::vector<swf::Tag>& RenumberedTags() const { return m_renumbered; }

private:
    bool Fail(TemplateError error, const QString& detail);
    bool Adopt(swf::Movie&& movie, const QString& path);

    bool m_loaded = false;
    QString m_path;
    TemplateError m_error = TemplateError::None;
    QString m_detail;
    swf::Movie m_movie;
    std::vector<swf::Tag> m_renumbered;
    int m_namedObjects = 0;
    QStringList m_fills;
};

// -- Colour assignments: "Name=SWT_#ff8000" or "Name=FML_#336699_2_120_45". --

struct Assignment {
    QString name;
    bool link = false;
    Rgb color = 0;
    int element = -1;
    int x = -1, y = -1;
};
// Splits "name=value"; false when there is no "=".
bool ParseAssignmentLine(const QString& line, Assignment& out);
// Reads the value part; a malformed colour reads as black, malformed numbers as -1.
Assignment ParseAssignmentValue(const QString& name, const QString& value);
// The value text: "SWT_" or "FML_" + ColorToHex with "#" (following the hex switches).
QString AssignmentValue(const Assignment& a);
QString AssignmentLine(const Assignment& a);

// The grey of an unassigned fill: 127 with no named objects, else round(128 / n × k) + 92.
Rgb PositionGray(int namedObjects, int fillIndex);

// -- Recolouring. --

struct FillColor {
    QString key;
    Rgb color = 0; // resolved, before the colour-vision simulation
    bool assigned = false;
};

struct RecolorOptions {
    // The resolved colour of an assigned fill; nullopt for an unassigned one.
    std::function<std::optional<Rgb>(const QString& key)> resolve;
    // The "Outline" fill takes this; kNoOutline (0xFFFFFFFF) makes it transparent.
    Rgb outlineColor = 0;
    ColorVisionKind visionType = cvtNorm;
    // Add the five clip actions to each fill (movies for the player).
    bool interactive = false;
    // Pixels every placement moves down (the formula bar's height, or 0).
    double shiftY = 0;
};

// The template's tags ready to append to a movie: renumbered, End, SetBackgroundColor and
// FileAttributes left out, fills tinted. Fills (in order of placement) are reported.
std::vector<swf::Tag> RecolorTags(const Template& tpl, const RecolorOptions& options, int swfVersion,
    std::vector<FillColor>* fills = nullptr);

} // namespace testpattern
