#pragma once
// A parsed movie indexed for playing: its character dictionary and the frames of its
// timelines. Display objects point into it, so it lives as long as any of them.

#include <QHash>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "movie/swf/SwfModel.h"

namespace swf {

// The frames of one timeline (the main movie or a sprite): which tags make up each frame,
// and the frame labels.
struct ClipTimeline {
    const std::vector<Tag>* tags = nullptr;
    std::vector<std::uint32_t> frameEnd;  // index of the tag after each frame's ShowFrame
    QHash<QString, int> labels;           // lower-case label -> 1-based frame
    int FrameCount() const { return static_cast<int>(frameEnd.size()); }
    std::uint32_t FrameBegin(int frame) const { return frame <= 1 ? 0 : frameEnd[static_cast<std::size_t>(frame - 2)]; }
};

// A movie as the player holds it: the parsed tags, the character dictionary and the
// timelines, kept together so display objects can point into them.
class MovieData {
public:
    explicit MovieData(Movie movie);
    const Movie& Data() const { return m_movie; }
    int Version() const { return m_movie.header.version; }
    const Tag* Character(std::uint16_t id) const;
    const ClipTimeline& MainTimeline() const { return m_main; }
    const ClipTimeline* SpriteTimeline(const SpriteDef* sprite) const;
    const FontDef* Font(std::uint16_t id) const;

private:
    void Index(const std::vector<Tag>& tags);
    static ClipTimeline BuildTimeline(const std::vector<Tag>& tags);
    Movie m_movie;
    std::unordered_map<std::uint16_t, const Tag*> m_characters;
    ClipTimeline m_main;
    std::unordered_map<const SpriteDef*, ClipTimeline> m_sprites;
};

}  // namespace swf
