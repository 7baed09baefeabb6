/*
 * Turns a parsed movie into what playback looks up: a dictionary from character id to its defining
 * tag, and for the main timeline and each sprite, the tag index where each frame ends plus its
 * labels. The constructor moves the movie in before indexing, because the dictionary and timelines
 * hold pointers into its tag vectors. Only top-level tags are indexed, and sprite timelines come
 * from the sprites found there.
 */
#include "movie/display/MovieData.h"

namespace swf {

MovieData::MovieData(Movie movie) : m_movie(std::move(movie))
{
    Index(m_movie.tags);
    m_main = BuildTimeline(m_movie.tags);
    for (const auto& [id, tag] : m_characters)
        if (const SpriteDef* sprite = tag->As<SpriteDef>())
            m_sprites.emplace(sprite, BuildTimeline(sprite->tags));
}

void MovieData::Index(const std::vector<Tag>& tags)
{
    for (const Tag& tag : tags)
        if (const auto id = tag.DefinedId())
            m_characters.emplace(*id, &tag);  // a second definition of an id is ignored
}

ClipTimeline MovieData::BuildTimeline(const std::vector<Tag>& tags)
{
    ClipTimeline t;
    t.tags = &tags;
    bool pending = false;  // control tags after the last ShowFrame
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const Tag& tag = tags[i];
        if (tag.code == tcEnd)
            break;
        if (tag.code == tcShowFrame) {
            // Each frame ends just after its ShowFrame: tags [Place, ShowFrame, Place, ShowFrame]
            // give frameEnd {2, 4}.
            t.frameEnd.push_back(static_cast<std::uint32_t>(i + 1));
            pending = false;
            continue;
        }
        if (const FrameLabel* label = tag.As<FrameLabel>()) {
            const QString key = label->name.toLower();
            if (!t.labels.contains(key))
                t.labels.insert(key, static_cast<int>(t.frameEnd.size()) + 1);
        }
        if (tag.As<PlaceObject>() || tag.As<RemoveObject>() || tag.As<DoAction>() || tag.As<FrameLabel>())
            pending = true;
    }
    // A timeline that places objects but never shows a frame still has that one frame.
    if (pending || t.frameEnd.empty()) {
        // Trailing tags close a last frame at the End tag or the list's end: [Place, End] gives
        // frameEnd {1}, and an empty list gives {0}.
        std::size_t end = 0;
        while (end < tags.size() && tags[end].code != tcEnd)
            ++end;
        t.frameEnd.push_back(static_cast<std::uint32_t>(end));
    }
    return t;
}

const Tag* MovieData::Character(std::uint16_t id) const
{
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : it->second;
}

const ClipTimeline* MovieData::SpriteTimeline(const SpriteDef* sprite) const
{
    auto it = m_sprites.find(sprite);
    return it == m_sprites.end() ? nullptr : &it->second;
}

const FontDef* MovieData::Font(std::uint16_t id) const
{
    const Tag* tag = Character(id);
    return tag ? tag->As<FontDef>() : nullptr;
}

}  // namespace swf
