#include "palette/SpecSheet.h"

#include "colour/Colors.h"
#include "palette/ExchangeFiles.h"
#include "palette/TextExports.h"
#include "palette/TextCodec.h"

#include <QDir>
#include <QFile>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

enum TagIndex { tagTable = 0, tagCssClasses = 1, tagColorBoxes = 2 };

} // namespace

// ---------------------------------------------------------------------------------------
// HtmlTable

int HtmlTable::AddRow(int cells)
{
    m_rows.emplace_back(static_cast<size_t>(std::max(0, cells)));
    return RowCount() - 1;
}

HtmlTable::Cell& HtmlTable::At(int row, int column, const char* operation)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(m_rows[row].size()))
        throw HtmlTableError(std::string(operation) + ": EListError - List index out of bounds ("
                             + std::to_string(row < 0 || row >= RowCount() ? row : column) + ")");
    return m_rows[row][column];
}

void HtmlTable::SetColumns(int row, int count)
{
    if (row < 0 || row >= RowCount())
        throw HtmlTableError("SetColumns: EListError - List index out of bounds (" + std::to_string(row) + ")");
    m_rows[row].resize(static_cast<size_t>(std::max(0, count)));
}

void HtmlTable::SetCell(int row, int column, const QString& text) { At(row, column, "SetCell").text = text; }

void HtmlTable::SetCellAttr(int row, int column, const QString& attributes)
{
    At(row, column, "SetCell").attributes = attributes;
}

void HtmlTable::Render(QStringList& lines, const QString& attributes) const
{
    lines << (attributes.isEmpty() ? QStringLiteral("<table>") : QStringLiteral("<table %1>").arg(attributes));
    for (const auto& row : m_rows) {
        lines << QStringLiteral("<tr>");
        for (const Cell& cell : row) {
            const QString text = cell.text.isEmpty() ? QStringLiteral("&nbsp;") : cell.text;
            lines << (cell.attributes.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td %1>").arg(cell.attributes))
                         + text + QStringLiteral("</td>");
        }
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");
}

// ---------------------------------------------------------------------------------------
// SpecSheetProducer

SpecSheetProducer::SpecSheetProducer()
    : m_tagNames{QStringLiteral("Table"), QStringLiteral("CssClasses"), QStringLiteral("ColorBoxes"),
                 QStringLiteral("RGB"), QStringLiteral("HEX"), QStringLiteral("HSB"), QStringLiteral("CMYK")}
{
    m_colors.SetOnAutoCaption(ExportCaptionHandler());
}

QString SpecSheetProducer::NameOf(int index) const
{
    const QString caption = m_colors.Colors(index)->Caption();
    return EscapeMarkup(caption.isEmpty() ? QString::asprintf("Color %.2d", index + 1) : caption);
}

QString SpecSheetProducer::HtmlTag(const QString& name, const QStringList& parameters) const
{
    int index = -1;
    for (int i = 0; i < m_tagNames.size(); ++i)
        if (m_tagNames[i].compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        return parameters.isEmpty() ? QStringLiteral("<#%1>").arg(name)
                                    : QStringLiteral("<#%1 %2>").arg(name, parameters.join(QLatin1Char(' ')));
    // The value tags stand in for the tag two places before them in the list.
    while (index > tagColorBoxes)
        index -= 2;
    switch (index) {
    case tagTable: return Table(parameters);
    case tagCssClasses: return CssClasses(parameters);
    default: return ColorBoxes();
    }
}

QString SpecSheetProducer::Table(const QStringList& parameters) const
{
    HtmlTable outer;
    HtmlTable inner;
    const QString sizeAttributes = QStringLiteral("width=\"%1\" height=\"%2\" bordercolor=\"#000000\"")
                                       .arg(m_options.swatchWidth)
                                       .arg(m_options.swatchHeight);
    for (int i = 0; i < m_colors.Count(); ++i) {
        const Rgb color = m_colors.Colors(i)->Color();
        const int rowA = outer.AddRow(3);
        if (m_options.useImages) {
            outer.SetCell(rowA, 0, QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                                        .arg(m_options.imagePrefix + SwatchImageName(color))
                                        .arg(m_options.swatchWidth)
                                        .arg(m_options.swatchHeight));
            outer.SetCellAttr(rowA, 0, sizeAttributes);
        } else {
            outer.SetCellAttr(rowA, 0, QString::asprintf("Class=\"Color%.2d\" ", i + 1) + sizeAttributes);
        }
        outer.SetCellAttr(rowA, 1, QStringLiteral("width=\"10\""));

        inner.Clear();
        const int title = inner.AddRow(1);
        inner.SetCell(title, 0, QString::asprintf("<B>Color %.2d:</B>", i + 1));
        inner.SetCellAttr(title, 0, QStringLiteral("colspan=\"3\""));
        auto valueRow = [&inner](const QString& label, const QString& value) {
            const int row = inner.AddRow(3);
            inner.SetCell(row, 0, label);
            inner.SetCell(row, 2, value);
        };
        if (m_options.includeRgb)
            valueRow(QStringLiteral("<B>RGB:</B>"), ColorToStatusRGB(color));
        if (m_options.includeHex)
            valueRow(QStringLiteral("<B>HEX:</B>"), ColorToHex(GetRValue(color), GetGValue(color), GetBValue(color), true));
        if (m_options.includeHsb)
            valueRow(QStringLiteral("<B>HSB:</B>"), ColorToStatusHSB(color));
        QStringList innerLines;
        inner.Render(innerLines, QStringLiteral("border=\"0\" cellpadding=\"1\" cellspacing=\"0\""));
        outer.SetCell(rowA, 2, JoinLines(innerLines));
        outer.SetCellAttr(rowA, 2, QStringLiteral("valign=\"bottom\""));

        const int rowB = outer.AddRow(1);
        outer.SetCell(rowB, 0, QStringLiteral("<hr size=\"1\" noshade>"));
        outer.SetCellAttr(rowB, 0, QStringLiteral("colspan=\"3\""));
    }
    QStringList lines;
    outer.Render(lines, JoinLines(parameters));
    return JoinLines(lines);
}

QString SpecSheetProducer::CssClasses(const QStringList& parameters) const
{
    int type = 1;
    for (const QString& parameter : parameters)
        if (parameter.section(QLatin1Char('='), 0, 0).compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int value = parameter.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
            type = ok ? value : 1;
        }
    QStringList lines;
    if (type == 1) {
        lines << QStringLiteral("body{background:#ffffff;color:#555555;font-family:Verdana,sans-serif;margin:0;padding:20px 40px;}")
              << QStringLiteral("div.colorbox{border:1px solid #cccccc;float:left;margin:0 20px 20px 0;padding:10px;width:140px;}")
              << QStringLiteral("h1{font:130% Georgia,serif;margin:0 0 20px;}");
        if (m_options.includeRgb || m_options.includeHex || m_options.includeHsb)
            lines << QStringLiteral("h2{border-bottom:1px solid #dddddd;font-size:70%;margin:5px 0;padding-bottom:5px;text-align:center;white-space:nowrap;}");
        else
            lines << QStringLiteral("h2{font-size:70%;margin:5px 0;padding:0;text-align:center;white-space:nowrap;}");
        lines << QStringLiteral("h3{font-size:70%;font-weight:normal;margin:0;white-space:nowrap;}")
              << QStringLiteral("h6{background:transparent;clear:both;color:#888888;font:70% Arial,sans-serif;}");
    }
    for (int i = 0; i < m_colors.Count(); ++i) {
        const Rgb c = m_colors.Colors(i)->Color();
        lines << QString::asprintf(".Color%.2d {background-color: #%.2X%.2X%.2X;", i + 1, GetRValue(c), GetGValue(c), GetBValue(c))
                     + (type == 1 ? QStringLiteral("border:1px solid #eeeeee; height:100px; width:100%") : QString())
                     + QLatin1Char('}');
    }
    return JoinLines(lines);
}

QString SpecSheetProducer::ColorBoxes() const
{
    QStringList lines;
    for (int i = 0; i < m_colors.Count(); ++i) {
        const Rgb c = m_colors.Colors(i)->Color();
        const QString hex = ColorToText(cfHex, 1, c);
        lines << QStringLiteral("<div class=\"colorbox\">");
        if (m_options.useImages)
            lines << QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\" />")
                         .arg(m_options.imagePrefix + SwatchImageName(c))
                         .arg(kSpecSheetPictureWidth)
                         .arg(kSpecSheetPictureHeight)
                         .arg(hex);
        else
            lines << QString::asprintf("<div class=\"Color%.2d\"></div>", i + 1);
        lines << QStringLiteral("<h2>%1</h2>").arg(NameOf(i));
        QStringList values;
        if (m_options.includeRgb)
            values << QStringLiteral("<strong>RGB:</strong> ") + ColorToText(cfRGB, 0, c);
        if (m_options.includeHex)
            values << QStringLiteral("<strong>HEX:</strong> ") + hex;
        if (m_options.includeHsb)
            values << QStringLiteral("<strong>HSB:</strong> ") + ColorToText(cfHSB, 0, c);
        if (!values.isEmpty())
            lines << QStringLiteral("<h3>") + values.join(QStringLiteral("<br />")) + QStringLiteral("</h3>");
        lines << QStringLiteral("</div>");
    }
    return JoinLines(lines);
}

QString SpecSheetProducer::Expand(const QString& templateText) const
{
    QString out;
    out.reserve(templateText.size() * 2);
    qsizetype pos = 0;
    while (pos < templateText.size()) {
        const qsizetype open = templateText.indexOf(QLatin1String("<#"), pos);
        const qsizetype close = open < 0 ? -1 : templateText.indexOf(QLatin1Char('>'), open + 2);
        if (open < 0 || close < 0) {
            out += templateText.mid(pos);
            break;
        }
        out += templateText.mid(pos, open - pos);
        const QString body = templateText.mid(open + 2, close - open - 2);
        const qsizetype blank = body.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? body : body.left(blank);
        const QStringList parameters =
            blank < 0 ? QStringList() : body.mid(blank + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out += HtmlTag(name, parameters);
        pos = close + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------

PaletteFileResult WriteHtmlSpecSheet(const QString& outputFile, const QString& templateFile,
    const QString& imageFolder, bool includeHsb, bool includeHex, bool includeRgb, bool useImages,
    const Palette& colors, const QString& imagePrefix, const SwatchPictureWriter& writePicture)
{
    PaletteFileResult failure;
    failure.error = PaletteFileError::WriteFailed;
    QFile file(templateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        failure.error = PaletteFileError::Unreadable;
        failure.detail = QStringLiteral("cannot read the template '%1': %2").arg(templateFile, file.errorString());
        return failure;
    }
    // A template is a page, not a data dump: a few megabytes is already absurd.
    const QByteArray templateBytes = file.read(kMaxPaletteFileSize);
    file.close();

    SpecSheetProducer producer;
    AppendExportColors(producer.Colors(), colors, false);

    if (useImages) {
        for (int i = 0; i < colors.Count(); ++i) {
            const Rgb color = colors.Colors(i)->Color();
            const QString path = QDir(imageFolder).filePath(SwatchImageName(color));
            QString error;
            if (!writePicture || !writePicture(path, color, kSpecSheetPictureWidth, kSpecSheetPictureHeight, &error)) {
                failure.detail = QStringLiteral("cannot write '%1': %2").arg(path, error);
                return failure;
            }
        }
    }
    SpecSheetOptions& options = producer.Options();
    options.swatchWidth = kSpecSheetPictureWidth;
    options.swatchHeight = kSpecSheetPictureHeight;
    options.useImages = useImages;
    options.imagePrefix = imagePrefix;
    options.includeHsb = includeHsb;
    options.includeHex = includeHex;
    options.includeRgb = includeRgb;
    return WriteExportFile(outputFile, producer.Expand(DecodeFileText(templateBytes)).toUtf8());
}
