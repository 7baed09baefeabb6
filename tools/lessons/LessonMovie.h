#pragma once
// The colour-theory lesson movie the program carries as "TH000": an introduction to the
// colour wheel, primary and mixed colours, shades and tints, warm and cool colours and
// the harmonies, drawn from colours computed by the program's own wheel.
//
// How the program drives it:
//  - the first frame registers "SelectPage"(Section, Page) with the external interface:
//    the movie goes to and stops at the frame labelled Section and, when Page is not
//    empty, the clip "Content" goes to and stops at the frame labelled Page; it answers
//    "Ok";
//  - a main-menu lesson link goes to frame 10, 20 .. 60 (0- or 1-based alike: every
//    section holds its frame from its label on for ten frames);
//  - its buttons send "CM_03" with "#C4" (back), "CM_03" with "#C1_0001" (the main menu)
//    and, on each harmony page, "CM_06" with "3_" and the harmony's code ("Try it").

#include <QByteArray>

namespace lesson {

// The main timeline's sections, each labelled at frame 10 · (index + 1).
inline constexpr const char* kSections[] = {"Introduction", "ColorWheel", "Primaries", "ShadesTints", "ColdWarm",
                                            "ColorHarmonies"};
inline constexpr int kSectionCount = 6;
inline constexpr int kFramesPerSection = 10;
// The pages of the clip "Content" in the section "ColorHarmonies", and the harmony code
// each one's "Try it" selects ("" for none).
inline constexpr const char* kHarmonyPages[] = {"Home", "Complement", "SplitComplement", "Triad", "Square",
                                                "Rectangle", "Analogous"};
inline constexpr const char* kHarmonyPageCodes[] = {"", "CPL", "SCP", "TRI", "SQR", "RC1", "ALG"};
inline constexpr int kHarmonyPageCount = 7;

inline constexpr int kStageWidth = 640;
inline constexpr int kStageHeight = 440;

// The whole movie, SWF version 8. Texts are drawn with embedded glyph outlines when a GUI
// application runs (so every player shows the same letters), as device text otherwise.
QByteArray BuildLessonMovie();

}  // namespace lesson
