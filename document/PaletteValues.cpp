#include "document/PaletteValues.h"

#include <algorithm>

namespace {

std::size_t TextBytes(const QString& text)
{
    return static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
}

} // namespace

SwatchValue SwatchValue::Of(const Swatch& swatch)
{
    SwatchValue value;
    value.color = swatch.Color();
    value.alpha = swatch.Alpha();
    value.autoCaption = swatch.AutoCaption();
    value.enabled = swatch.Enabled();
    value.visible = swatch.Visible();
    value.tag = swatch.tag;
    value.caption = swatch.StoredCaption();
    value.cssClass = swatch.CssClass();
    value.cssClassBg = swatch.CssClassBg();
    value.description = swatch.Description();
    value.pantone = swatch.Pantone();
    return value;
}

void SwatchValue::ApplyTo(Swatch& swatch) const
{
    // Assign copies without events; a scratch swatch carries the values there, so the
    // caption's automatic flag is set exactly as stored (SetCaption would clear it).
    Swatch scratch;
    scratch.SetColor(color);
    scratch.SetAlpha(alpha);
    scratch.SetCaption(caption);
    scratch.SetAutoCaption(autoCaption);
    scratch.SetEnabled(enabled);
    scratch.SetVisible(visible);
    scratch.SetCssClass(cssClass);
    scratch.SetCssClassBg(cssClassBg);
    scratch.SetDescription(description);
    scratch.SetPantone(pantone);
    scratch.tag = tag;
    const bool unique = swatch.unique;
    swatch.Assign(scratch);
    swatch.unique = unique;
}

std::size_t SwatchValue::Bytes() const
{
    return sizeof(SwatchValue) + TextBytes(caption) + TextBytes(cssClass) + TextBytes(cssClassBg)
        + TextBytes(description) + TextBytes(pantone);
}

PaletteInfoValue PaletteInfoValue::Of(const Palette& palette)
{
    PaletteInfoValue value;
    value.title = palette.Title();
    value.description = palette.Description();
    value.author = palette.Author();
    value.keywords = palette.Keywords();
    value.url = palette.URL();
    value.autoCaption = palette.AutoCaption();
    value.displayMode = palette.DisplayMode();
    return value;
}

void PaletteInfoValue::ApplyTo(Palette& palette) const
{
    palette.BeginUpdate();
    palette.SetTitle(title);
    palette.SetDescription(description);
    palette.SetAuthor(author);
    palette.SetKeywords(keywords);
    palette.SetURL(url);
    palette.SetAutoCaption(autoCaption);
    palette.SetDisplayMode(displayMode);
    palette.EndUpdate();
}

std::size_t PaletteInfoValue::Bytes() const
{
    return sizeof(PaletteInfoValue) + TextBytes(title) + TextBytes(description) + TextBytes(author)
        + TextBytes(keywords) + TextBytes(url);
}

PaletteValue PaletteValue::Of(const Palette& palette)
{
    PaletteValue value;
    value.id = palette.id;
    value.info = PaletteInfoValue::Of(palette);
    value.swatches = SwatchValuesOf(palette, 0, palette.Count());
    return value;
}

void PaletteValue::ApplyTo(Palette& palette) const
{
    palette.BeginUpdate();
    info.ApplyTo(palette);
    ReplaceSwatches(palette, 0, palette.Count(), swatches);
    palette.EndUpdate();
}

std::size_t PaletteValue::Bytes() const
{
    std::size_t bytes = sizeof(PaletteValue) + info.Bytes();
    for (const SwatchValue& swatch : swatches)
        bytes += swatch.Bytes();
    return bytes;
}

std::vector<SwatchValue> SwatchValuesOf(const Palette& palette, int first, int count)
{
    std::vector<SwatchValue> values;
    first = std::max(first, 0);
    count = std::min(count, palette.Count() - first);
    if (count <= 0)
        return values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = first; i < first + count; ++i)
        values.push_back(SwatchValue::Of(*palette.Colors(i)));
    return values;
}

void ReplaceSwatches(Palette& palette, int first, int removeCount, const std::vector<SwatchValue>& values)
{
    palette.BeginUpdate();
    if (removeCount > 0)
        palette.DeleteRange(first, removeCount);
    if (!values.empty()) {
        palette.InsertRange(first, static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i].ApplyTo(*palette.Colors(first + static_cast<int>(i)));
    }
    palette.EndUpdate();
}
