// Test-pattern templates and their ".ccxg" configurations, both made elsewhere. The input is
// read as a template (then recoloured and written, as a scene build does) and as a
// configuration (every preset and Current read back); a template that is refused must leave
// the one loaded before it as it was.

#include "FuzzSupport.h"

#include "movie/swf/SwfWriter.h"
#include "workarea/pages/TestPatternConfig.h"
#include "workarea/pages/TestPatternTemplate.h"

namespace {

// A small valid template already open: one named fill and one guide.
const testpattern::Template& OpenTemplate()
{
    static testpattern::Template tpl = [] {
        swf::MovieBuilder b;
        b.CreateMovie(100, 80, 12, 7);
        swf::Placement fill;
        fill.name = QStringLiteral("Sky_Top");
        b.Place(b.WrapInSprite(b.AddRectangle(QRectF(0, 0, 100, 40), swf::ShapeStyle::Filled({1, 2, 3, 255}))), fill);
        swf::Placement guide;
        guide.name = QStringLiteral("_guide");
        b.Place(b.AddRectangle(QRectF(0, 40, 100, 40), swf::ShapeStyle::Filled({4, 5, 6, 255})), guide);
        testpattern::Template t;
        FuzzCheck(t.LoadFromBytes(b.FinishToBytes(), QStringLiteral("open.swf")), "the open template does not load");
        return t;
    }();
    return tpl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);

    testpattern::Template tpl = OpenTemplate();
    const QStringList fillsBefore = tpl.Fills();
    if (tpl.LoadFromBytes(bytes, QStringLiteral("fuzz.swf"))) {
        FuzzCheck(tpl.Version() <= testpattern::kMaxVersion, "a template newer than version 7 was accepted");
        FuzzCheck(tpl.Fills().size() <= tpl.NamedObjectCount(), "more fills than named objects");
        testpattern::RecolorOptions options;
        options.resolve = [](const QString& key) -> std::optional<Rgb> {
            if (key.size() % 2 == 0)
                return RGB(10, 20, 30);
            return std::nullopt;
        };
        options.interactive = true;
        options.shiftY = 54;
        std::vector<testpattern::FillColor> fills;
        swf::Movie movie;
        movie.header = tpl.Movie().header;
        movie.header.version = 8;
        movie.tags = testpattern::RecolorTags(tpl, options, 8, &fills);
        movie.tags.push_back(swf::Tag::Make(swf::End {}));
        swf::WriteMovie(movie);
    } else {
        FuzzCheck(!tpl.Reason().isEmpty(), "a refused template without a reason");
        FuzzCheck(tpl.IsLoaded() && tpl.Path() == QLatin1String("open.swf") && tpl.Fills() == fillsBefore,
            "a refused template changed the open one");
    }

    testpattern::Config config;
    config.New(QStringLiteral("open.swf"));
    config.SetPreset(QStringLiteral("Kept"), {});
    const QByteArray before = config.SaveToBytes();
    if (config.LoadFromBytes(bytes)) {
        for (const QString& name : config.PresetNames())
            if (const XmlElement* preset = config.FindPreset(name))
                testpattern::ReadState(*preset);
        testpattern::ReadState(*config.Current());
        config.RestoreFactoryDefaults();
        config.SaveToBytes();
    } else {
        FuzzCheck(config.SaveToBytes() == before, "a refused configuration changed the open one");
    }
    testpattern::PatternState state;
    testpattern::ApplyLegacyConfig(QString::fromUtf8(bytes), state);
    return 0;
}
