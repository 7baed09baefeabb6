// The six designs the program ships. Each is a real use of a colour scheme with 8 to 20
// fills, and each comes with presets that link its fills to a formula of "Formulae.cff", so
// that the first look is already a designed one.
#include "Drawing.h"

namespace templates {

namespace {

using P = std::vector<swf::Path>;

template <class... T> P Join(T&&... parts)
{
    P all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

// -- A website landing page: header, hero, buttons, three cards, footer. --
std::unique_ptr<Design> LandingPage()
{
    auto d = std::make_unique<Design>(QStringLiteral("Landing Page.swf"), 800, 560);
    d->Fill("Page", RGB(248, 246, 242), {Rect(0, 0, 800, 560)});
    d->Fill("Header", RGB(255, 255, 255), {Rect(0, 0, 800, 56)});
    d->Fill("Logo", RGB(40, 90, 160), {Circle(46, 28, 13), RoundRect(66, 20, 84, 16, 4)});
    d->Fill("Nav_Links", RGB(90, 90, 90), TextLines(430, 24, 8, 0, {54}));
    d->Fill("Nav_Links_2", RGB(90, 90, 90), {RoundRect(500, 24, 60, 8, 4), RoundRect(576, 24, 48, 8, 4)});
    d->Fill("Sign_In", RGB(40, 90, 160), {RoundRect(652, 14, 110, 28, 14)});
    d->Detail(RGB(255, 255, 255), {RoundRect(680, 24, 54, 8, 4)});
    d->Fill("Hero", RGB(40, 90, 160), {Rect(0, 56, 800, 230)});
    d->Fill("Hero_Shape", RGB(70, 120, 190), {Circle(640, 170, 92), Circle(736, 104, 34), Circle(548, 258, 24)});
    d->Fill("Hero_Title", RGB(255, 255, 255), TextLines(60, 100, 22, 12, {360, 260}));
    d->Fill("Hero_Text", RGB(200, 215, 235), TextLines(60, 178, 8, 9, {380, 350, 300}));
    d->Fill("Button_Primary", RGB(240, 140, 40), {RoundRect(60, 232, 150, 36, 18)});
    d->Detail(RGB(255, 255, 255), {RoundRect(92, 246, 86, 8, 4)});
    d->Fill("Button_Secondary", RGB(255, 255, 255), {RoundRect(226, 232, 150, 36, 18)});
    d->Detail(RGB(40, 40, 40), {RoundRect(258, 246, 86, 8, 4)}, 90);
    d->Fill("Section_Title", RGB(40, 40, 50), {RoundRect(300, 312, 200, 14, 7)});
    for (int i = 0; i < 3; ++i) {
        const double x = 60 + i * 236;
        d->Fill(i == 1 ? "Card_Featured" : "Card", RGB(255, 255, 255), {RoundRect(x, 344, 208, 150, 8)});
    }
    d->Fill("Card_Icons", RGB(240, 140, 40), {Circle(96, 380, 18), Circle(332, 380, 18), Circle(568, 380, 18)});
    d->Fill("Card_Text", RGB(120, 120, 120),
        Join(TextLines(80, 412, 10, 10, {150, 120}), TextLines(316, 412, 10, 10, {150, 120}),
            TextLines(552, 412, 10, 10, {150, 120})));
    d->Fill("Card_Links", RGB(40, 90, 160),
        {RoundRect(80, 466, 70, 8, 4), RoundRect(316, 466, 70, 8, 4), RoundRect(552, 466, 70, 8, 4)});
    d->Fill("Footer", RGB(40, 44, 52), {Rect(0, 516, 800, 44)});
    d->Fill("Footer_Text", RGB(150, 155, 165), TextLines(60, 534, 8, 0, {220}));

    d->AddPreset({"Calm Blue", "Monochrome w/contrasts & grays", RGB(40, 100, 170), 0xFFFFFF, 0, false,
        {{"Page", "E2"}, {"Header", "#FFFFFF"}, {"Logo", "E0"}, {"Nav Links", "E6"}, {"Nav Links 2", "E6"},
            {"Sign In", "E0"}, {"Hero", "E3"}, {"Hero Shape", "E0"}, {"Hero Title", "#FFFFFF"},
            {"Hero Text", "E1"}, {"Button Primary", "E1"}, {"Button Secondary", "E2"}, {"Section Title", "E4"},
            {"Card", "#FFFFFF"}, {"Card Featured", "E1"}, {"Card Icons", "E0"}, {"Card Text", "E6"},
            {"Card Links", "E0"}, {"Footer", "E4"}, {"Footer Text", "E5"}}});
    d->AddPreset({"Warm Accent", "Warm Accent", RGB(30, 110, 120), 0xFFFFFF, 0, false,
        {{"Page", "#F7F5F0"}, {"Header", "#FFFFFF"}, {"Logo", "E0"}, {"Nav Links", "#666666"},
            {"Nav Links 2", "#666666"}, {"Sign In", "E3"}, {"Hero", "E0"}, {"Hero Shape", "E1"},
            {"Hero Title", "#FFFFFF"}, {"Hero Text", "E4"}, {"Button Primary", "E3"},
            {"Button Secondary", "#FFFFFF"}, {"Section Title", "E2"}, {"Card", "#FFFFFF"},
            {"Card Featured", "E4"}, {"Card Icons", "E3"}, {"Card Text", "#888888"}, {"Card Links", "E0"},
            {"Footer", "E2"}, {"Footer Text", "E1"}}});
    d->AddPreset({"Dark", "Dark Theme", RGB(90, 130, 230), 0x000000, 0, false,
        {{"Page", "E0"}, {"Header", "E1"}, {"Logo", "E5"}, {"Nav Links", "E3"}, {"Nav Links 2", "E3"},
            {"Sign In", "E5"}, {"Hero", "E1"}, {"Hero Shape", "E2"}, {"Hero Title", "E4"}, {"Hero Text", "E3"},
            {"Button Primary", "E5"}, {"Button Secondary", "E2"}, {"Section Title", "E4"}, {"Card", "E1"},
            {"Card Featured", "E2"}, {"Card Icons", "E5"}, {"Card Text", "E3"}, {"Card Links", "E5"},
            {"Footer", "E1"}, {"Footer Text", "E3"}}});
    return d;
}

// -- A mobile app screen: status bar, app bar, a card with progress, a list, tab bar, FAB. --
std::unique_ptr<Design> MobileApp()
{
    auto d = std::make_unique<Design>(QStringLiteral("Mobile App.swf"), 360, 640);
    d->Fill("Screen", RGB(245, 245, 248), {Rect(0, 0, 360, 640)});
    d->Fill("Status_Bar", RGB(30, 80, 150), {Rect(0, 0, 360, 24)});
    d->Detail(RGB(255, 255, 255), {RoundRect(16, 9, 30, 6, 3), RoundRect(300, 8, 44, 8, 3)}, 200);
    d->Fill("App_Bar", RGB(40, 100, 180), {Rect(0, 24, 360, 120)});
    d->Fill("App_Bar_Text", RGB(255, 255, 255), Join(TextLines(20, 92, 18, 10, {150}), TextLines(20, 122, 8, 0, {110})));
    d->Fill("Avatar", RGB(250, 190, 80), {Circle(316, 62, 20)});
    d->Fill("Card", RGB(255, 255, 255), {RoundRect(16, 160, 328, 128, 12)});
    d->Fill("Card_Title", RGB(40, 40, 50), TextLines(32, 178, 12, 0, {150}));
    d->Fill("Card_Text", RGB(130, 130, 140), TextLines(32, 202, 8, 8, {260, 200}));
    d->Fill("Progress_Track", RGB(225, 230, 240), {RoundRect(32, 250, 296, 10, 5)});
    d->Fill("Progress_Bar", RGB(40, 100, 180), {RoundRect(32, 250, 190, 10, 5)});
    d->Fill("Chip", RGB(220, 232, 250), {RoundRect(244, 176, 84, 22, 11)});
    for (int i = 0; i < 4; ++i)
        d->Detail(RGB(0, 0, 0), {Rect(72, 356 + i * 56, 272, 1)}, 25);
    d->Fill("List_Icons", RGB(40, 100, 180),
        {RoundRect(20, 312, 36, 36, 10), RoundRect(20, 368, 36, 36, 10), RoundRect(20, 424, 36, 36, 10),
            RoundRect(20, 480, 36, 36, 10)});
    d->Fill("List_Titles", RGB(50, 50, 60),
        {RoundRect(72, 318, 140, 10, 5), RoundRect(72, 374, 110, 10, 5), RoundRect(72, 430, 160, 10, 5),
            RoundRect(72, 486, 120, 10, 5)});
    d->Fill("List_Text", RGB(150, 150, 160),
        {RoundRect(72, 336, 200, 7, 3.5), RoundRect(72, 392, 180, 7, 3.5), RoundRect(72, 448, 210, 7, 3.5),
            RoundRect(72, 504, 160, 7, 3.5)});
    d->Fill("Badge", RGB(230, 70, 70), {Circle(324, 384, 10)});
    d->Fill("Floating_Button", RGB(240, 140, 40), {Circle(306, 540, 28)});
    d->Detail(RGB(255, 255, 255), {Rect(304, 528, 4, 24), Rect(294, 538, 24, 4)});
    d->Fill("Tab_Bar", RGB(255, 255, 255), {Rect(0, 584, 360, 56)});
    d->Fill("Tab_Icons", RGB(160, 160, 170), {Circle(150, 604, 9), Circle(240, 604, 9), Circle(320, 604, 9)});
    d->Fill("Tab_Active", RGB(40, 100, 180), {Circle(50, 604, 9), RoundRect(34, 620, 32, 6, 3)});

    d->AddPreset({"Ocean", "Complementary", RGB(30, 110, 200), 0xFFFFFF, 0, false,
        {{"Screen", "#F4F6F9"}, {"Status Bar", "E2"}, {"App Bar", "E0"}, {"App Bar Text", "#FFFFFF"},
            {"Avatar", "E4"}, {"Card", "#FFFFFF"}, {"Card Title", "E2"}, {"Card Text", "#8A8A96"},
            {"Progress Track", "E1"}, {"Progress Bar", "E0"}, {"Chip", "E1"}, {"List Icons", "E0"},
            {"List Titles", "#32323C"}, {"List Text", "#9696A0"}, {"Badge", "E3"}, {"Floating Button", "E3"},
            {"Tab Bar", "#FFFFFF"}, {"Tab Icons", "#A0A0AA"}, {"Tab Active", "E0"}}});
    d->AddPreset({"Pastel", "Pastels", RGB(230, 120, 150), 0xFFFFFF, 0, false,
        {{"Screen", "#FFFBF8"}, {"Status Bar", "E4"}, {"App Bar", "E0"}, {"App Bar Text", "#4A3040"},
            {"Avatar", "E2"}, {"Card", "#FFFFFF"}, {"Card Title", "#4A3040"}, {"Card Text", "#9A8890"},
            {"Progress Track", "E3"}, {"Progress Bar", "E4"}, {"Chip", "E1"}, {"List Icons", "E1"},
            {"List Titles", "#4A3040"}, {"List Text", "#A89AA0"}, {"Badge", "E4"}, {"Floating Button", "E4"},
            {"Tab Bar", "#FFFFFF"}, {"Tab Icons", "#C8B8C0"}, {"Tab Active", "E4"}}});
    return d;
}

// -- A dashboard: sidebar, KPI tiles, a bar and line chart, a donut. --
std::unique_ptr<Design> Dashboard()
{
    auto d = std::make_unique<Design>(QStringLiteral("Dashboard.swf"), 800, 520);
    d->Fill("Background", RGB(238, 241, 246), {Rect(0, 0, 800, 520)});
    d->Fill("Sidebar", RGB(30, 40, 60), {Rect(0, 0, 170, 520)});
    d->Fill("Sidebar_Logo", RGB(90, 160, 240), {RoundRect(20, 20, 28, 28, 8), RoundRect(58, 28, 80, 12, 6)});
    d->Fill("Sidebar_Active", RGB(50, 64, 92), {Rect(0, 84, 170, 36)});
    d->Fill("Sidebar_Items", RGB(160, 170, 190),
        Join(TextLines(24, 98, 8, 28, {90, 70, 100, 80, 60}), P {Circle(152, 102, 3)}));
    d->Fill("Top_Bar", RGB(255, 255, 255), {Rect(170, 0, 630, 52)});
    d->Detail(RGB(238, 241, 246), {RoundRect(196, 12, 240, 28, 14)});
    for (int i = 0; i < 3; ++i)
        d->Fill(i == 0 ? "KPI_Highlight" : "KPI_Tile", RGB(255, 255, 255),
            {RoundRect(196 + i * 200, 72, 184, 86, 10)});
    d->Fill("KPI_Figures", RGB(30, 40, 60),
        {RoundRect(216, 112, 90, 20, 6), RoundRect(416, 112, 70, 20, 6), RoundRect(616, 112, 100, 20, 6)});
    d->Fill("KPI_Labels", RGB(140, 150, 165),
        {RoundRect(216, 90, 70, 8, 4), RoundRect(416, 90, 90, 8, 4), RoundRect(616, 90, 60, 8, 4)});
    d->Fill("Chart_Panel", RGB(255, 255, 255), {RoundRect(196, 176, 384, 320, 10)});
    d->Fill("Panel_Title", RGB(30, 40, 60), {RoundRect(216, 194, 130, 12, 6)});
    d->Fill("Grid_Lines", RGB(225, 229, 236),
        {Rect(226, 240, 334, 1), Rect(226, 300, 334, 1), Rect(226, 360, 334, 1), Rect(226, 420, 334, 1),
            Rect(226, 466, 334, 1)});
    P series1, series2;
    const double heights1[] = {120, 160, 90, 190, 140, 175};
    const double heights2[] = {80, 110, 70, 130, 100, 150};
    for (int i = 0; i < 6; ++i) {
        const double x = 240 + i * 54;
        series1.push_back(RoundRect(x, 466 - heights1[i], 16, heights1[i], 3));
        series2.push_back(RoundRect(x + 20, 466 - heights2[i], 16, heights2[i], 3));
    }
    d->Fill("Bar_Series_1", RGB(60, 120, 220), series1);
    d->Fill("Bar_Series_2", RGB(150, 190, 245), series2);
    // The trend line: a band of quads along the points.
    const QPointF pts[] = {{248, 360}, {302, 318}, {356, 372}, {410, 290}, {464, 322}, {518, 270}};
    P line;
    for (int i = 0; i + 1 < 6; ++i) {
        const QPointF a = pts[i], b = pts[i + 1];
        line.push_back(Poly({a + QPointF(0, -1.5), b + QPointF(0, -1.5), b + QPointF(0, 1.5), a + QPointF(0, 1.5)}));
    }
    for (const QPointF& p : pts)
        line.push_back(Circle(p.x(), p.y(), 4));
    d->Fill("Trend_Line", RGB(240, 120, 50), line);
    d->Detail(RGB(150, 158, 172), TextLines(240, 478, 6, 0, {300}));
    d->Fill("Donut_Panel", RGB(255, 255, 255), {RoundRect(596, 176, 184, 320, 10)});
    d->Fill("Donut_A", RGB(60, 120, 220), {Sector(688, 290, 64, 40, -90, 100)});
    d->Fill("Donut_B", RGB(150, 190, 245), {Sector(688, 290, 64, 40, 100, 200)});
    d->Fill("Donut_C", RGB(240, 120, 50), {Sector(688, 290, 64, 40, 200, 270)});
    d->Detail(RGB(120, 130, 145), TextLines(640, 388, 8, 14, {90, 70, 100}));
    d->Detail(RGB(60, 120, 220), {Circle(624, 392, 5)});
    d->Detail(RGB(150, 190, 245), {Circle(624, 414, 5)});
    d->Detail(RGB(240, 120, 50), {Circle(624, 436, 5)});

    d->AddPreset({"Analytics", "Analogous w/complement accent", RGB(40, 110, 210), 0xFFFFFF, 0, false,
        {{"Background", "#EEF1F6"}, {"Sidebar", "#1E283C"}, {"Sidebar Logo", "E1"}, {"Sidebar Active", "E1"},
            {"Sidebar Items", "#A0AABE"}, {"Top Bar", "#FFFFFF"},
            {"KPI Highlight", "E1"}, {"KPI Tile", "#FFFFFF"}, {"KPI Figures", "#1E283C"},
            {"KPI Labels", "#8C96A5"}, {"Chart Panel", "#FFFFFF"}, {"Panel Title", "#1E283C"},
            {"Grid Lines", "#E1E5EC"}, {"Bar Series 1", "E1"}, {"Bar Series 2", "E3"}, {"Trend Line", "E4"},
            {"Donut Panel", "#FFFFFF"}, {"Donut A", "E0"}, {"Donut B", "E2"}, {"Donut C", "E4"}}});
    d->AddPreset({"Triad", "Triad", RGB(200, 60, 90), 0xFFFFFF, 0, false,
        {{"Background", "#F3F3F3"}, {"Sidebar", "E4"}, {"Sidebar Logo", "E0"}, {"Sidebar Active", "E0"},
            {"Top Bar", "#FFFFFF"}, {"KPI Highlight", "E3"}, {"KPI Tile", "#FFFFFF"}, {"Bar Series 1", "E0"},
            {"Bar Series 2", "E1"}, {"Trend Line", "E2"}, {"Donut A", "E0"}, {"Donut B", "E1"},
            {"Donut C", "E2"}, {"Chart Panel", "#FFFFFF"}, {"Donut Panel", "#FFFFFF"}}});
    return d;
}

// -- A business card, front and back, with its logo, on a desk. --
std::unique_ptr<Design> BusinessCard()
{
    auto d = std::make_unique<Design>(QStringLiteral("Business Card.swf"), 720, 480);
    d->Fill("Desk", RGB(214, 206, 194), {Rect(0, 0, 720, 480)});
    d->Detail(RGB(0, 0, 0), {RoundRect(66, 76, 350, 200, 10), RoundRect(316, 216, 350, 200, 10)}, 40);
    d->Fill("Card_Back", RGB(30, 60, 110), {RoundRect(310, 208, 350, 200, 8)});
    d->Fill("Back_Pattern", RGB(45, 80, 135),
        {Poly({{310 + 200, 208}, {310 + 350 - 8, 208}, {310 + 350, 216}, {310 + 350, 408 - 120}}),
            Poly({{310 + 260, 408}, {310 + 350, 408 - 80}, {310 + 350, 408 - 8}, {310 + 342, 408}})});
    d->Fill("Back_Logo", RGB(250, 200, 70), {Circle(485, 290, 30)});
    d->Detail(RGB(255, 255, 255), {Circle(485, 290, 14)}, 230);
    d->Fill("Back_Text", RGB(190, 205, 230), {RoundRect(425, 340, 120, 10, 5)});
    d->Fill("Card_Front", RGB(255, 255, 255), {RoundRect(60, 68, 350, 200, 8)});
    d->Fill("Outline", RGB(0, 0, 0), {Rect(60, 68, 350, 1), Rect(60, 267, 350, 1), Rect(60, 68, 1, 200), Rect(409, 68, 1, 200)});
    d->Fill("Logo_Mark", RGB(30, 60, 110), {Circle(108, 116, 22)});
    d->Fill("Logo_Accent", RGB(250, 200, 70), {Sector(108, 116, 22, 10, -90, 90)});
    d->Fill("Name", RGB(30, 30, 40), {RoundRect(90, 176, 170, 16, 8)});
    d->Fill("Job_Title", RGB(120, 120, 130), {RoundRect(90, 200, 110, 8, 4)});
    d->Fill("Rule", RGB(250, 200, 70), {Rect(90, 218, 60, 3)});
    d->Fill("Contact", RGB(100, 100, 110), TextLines(270, 196, 7, 8, {110, 90, 100}));
    d->Fill("Company", RGB(30, 60, 110), {RoundRect(142, 110, 110, 12, 6)});

    d->AddPreset({"Navy & Gold", "Complementary w/grays", RGB(30, 70, 140), 0xFFFFFF, 0x999999, true,
        {{"Desk", "#D6CEC2"}, {"Card Back", "E0"}, {"Back Pattern", "E3"}, {"Back Logo", "E1"},
            {"Back Text", "E2"}, {"Card Front", "E2"}, {"Logo Mark", "E0"}, {"Logo Accent", "E1"},
            {"Name", "E4"}, {"Job Title", "E3"}, {"Rule", "E1"}, {"Contact", "E3"}, {"Company", "E0"}}});
    d->AddPreset({"Earth", "Earth Tones", RGB(150, 90, 50), 0xFFFFFF, 0, false,
        {{"Desk", "#E4E0DA"}, {"Card Back", "E4"}, {"Back Pattern", "E0"}, {"Back Logo", "E3"},
            {"Back Text", "E3"}, {"Card Front", "#FBF8F2"}, {"Logo Mark", "E0"}, {"Logo Accent", "E2"},
            {"Name", "E4"}, {"Job Title", "E1"}, {"Rule", "E2"}, {"Contact", "E1"}, {"Company", "E0"}}});
    return d;
}

// -- A concert poster: a sunset over mountains, headline, date block. --
std::unique_ptr<Design> Poster()
{
    auto d = std::make_unique<Design>(QStringLiteral("Poster.swf"), 480, 680);
    d->Fill("Sky", RGB(250, 220, 180), {Rect(0, 0, 480, 680)});
    d->Fill("Sky_Band", RGB(248, 190, 150), {Rect(0, 250, 480, 220)});
    d->Fill("Sun", RGB(240, 110, 70), {Circle(240, 330, 96)});
    d->Fill("Sun_Rays", RGB(245, 160, 110),
        {Rect(90, 282, 300, 5), Rect(70, 302, 340, 5), Rect(60, 322, 360, 5), Rect(70, 342, 340, 5)});
    d->Fill("Mountains_Far", RGB(150, 110, 140),
        {Poly({{0, 420}, {90, 330}, {170, 400}, {260, 310}, {360, 400}, {420, 350}, {480, 390}, {480, 470}, {0, 470}})});
    d->Fill("Mountains_Near", RGB(80, 60, 100),
        {Poly({{0, 460}, {120, 380}, {210, 450}, {320, 370}, {480, 460}, {480, 500}, {0, 500}})});
    d->Fill("Ground", RGB(50, 40, 70), {Rect(0, 500, 480, 180)});
    d->Fill("Headline", RGB(50, 40, 70), {RoundRect(40, 50, 400, 46, 10), RoundRect(40, 106, 300, 46, 10)});
    d->Fill("Subhead", RGB(120, 80, 100), TextLines(40, 172, 10, 10, {280, 220}));
    d->Fill("Date_Block", RGB(240, 110, 70), {RoundRect(40, 530, 110, 110, 6)});
    d->Fill("Date_Text", RGB(255, 255, 255), {RoundRect(60, 552, 70, 30, 6), RoundRect(60, 596, 50, 12, 6)});
    d->Fill("Details", RGB(230, 210, 220), TextLines(176, 540, 10, 12, {250, 200, 230, 150}));
    d->Fill("Dots", RGB(240, 110, 70), {Circle(446, 24, 6), Circle(462, 38, 4), Circle(430, 36, 3), Circle(458, 16, 3)});

    d->AddPreset({"Sunset", "Monochrome", RGB(235, 105, 60), 0xFFFFFF, 0, false,
        {{"Sky", "E0"}, {"Sky Band", "E1"}, {"Sun", "E2"}, {"Sun Rays", "E1"}, {"Mountains Far", "E3"},
            {"Mountains Near", "E4"}, {"Ground", "#2E2440"}, {"Headline", "E4"}, {"Subhead", "E3"},
            {"Date Block", "E2"}, {"Date Text", "#FFFFFF"}, {"Details", "#E6D2DC"}, {"Dots", "E2"}}});
    d->AddPreset({"Night", "Shades", RGB(60, 110, 200), 0xFFFFFF, 0, false,
        {{"Sky", "E4"}, {"Sky Band", "E3"}, {"Sun", "#F2E6C8"}, {"Sun Rays", "E2"}, {"Mountains Far", "E2"},
            {"Mountains Near", "E3"}, {"Ground", "E4"}, {"Headline", "#F2E6C8"}, {"Subhead", "E1"},
            {"Date Block", "E0"}, {"Date Text", "#FFFFFF"}, {"Details", "E1"}, {"Dots", "#F2E6C8"}}});
    return d;
}

// -- A living room of flat shapes: wall, window, sofa, armchair, rug, lamp, plant, shelf. --
std::unique_ptr<Design> LivingRoom()
{
    auto d = std::make_unique<Design>(QStringLiteral("Living Room.swf"), 800, 560);
    d->Fill("Wall", RGB(236, 228, 214), {Rect(0, 0, 800, 400)});
    d->Fill("Floor", RGB(176, 140, 104), {Rect(0, 400, 800, 160)});
    d->Detail(RGB(0, 0, 0), {Rect(0, 398, 800, 4)}, 40);
    d->Fill("Window", RGB(190, 220, 240), {Rect(530, 60, 180, 200)});
    d->Detail(RGB(255, 255, 255), {Rect(618, 60, 4, 200), Rect(530, 158, 180, 4)});
    d->Fill("Curtains", RGB(200, 90, 70), {Rect(500, 44, 40, 240), Rect(700, 44, 40, 240)});
    d->Fill("Picture_Frame", RGB(60, 50, 45), {Rect(150, 70, 150, 110)});
    d->Fill("Picture", RGB(240, 180, 90), {Rect(160, 80, 130, 90)});
    d->Detail(RGB(255, 255, 255), {Poly({{160, 170}, {210, 120}, {250, 150}, {290, 110}, {290, 170}})}, 120);
    d->Fill("Rug", RGB(120, 140, 170), {RoundRect(140, 450, 460, 80, 40)});
    d->Fill("Sofa", RGB(70, 110, 150),
        {RoundRect(110, 270, 300, 90, 14), RoundRect(90, 320, 40, 100, 12), RoundRect(390, 320, 40, 100, 12)});
    d->Fill("Sofa_Seat", RGB(90, 130, 170), {RoundRect(128, 350, 264, 60, 10)});
    d->Fill("Cushions", RGB(240, 190, 80), {RoundRect(140, 300, 60, 50, 12), RoundRect(320, 300, 60, 50, 12)});
    d->Detail(RGB(40, 30, 25), {Rect(110, 420, 8, 18), Rect(402, 420, 8, 18)});
    d->Fill("Coffee_Table", RGB(120, 80, 55), {RoundRect(210, 440, 180, 14, 4), Rect(224, 454, 8, 34), Rect(368, 454, 8, 34)});
    d->Fill("Mug", RGB(220, 80, 70), {RoundRect(290, 424, 16, 18, 3)});
    d->Fill("Armchair", RGB(200, 120, 80),
        {RoundRect(560, 300, 140, 80, 16), RoundRect(548, 340, 30, 90, 10), RoundRect(682, 340, 30, 90, 10),
            RoundRect(572, 370, 126, 50, 8)});
    d->Fill("Lamp_Shade", RGB(250, 230, 170), {Poly({{30, 180}, {80, 180}, {96, 240}, {14, 240}})});
    d->Fill("Lamp_Stand", RGB(60, 55, 50), {Rect(53, 240, 4, 180), RoundRect(30, 416, 50, 8, 4)});
    d->Fill("Plant_Pot", RGB(190, 110, 70), {Poly({{730, 400}, {776, 400}, {768, 450}, {738, 450}})});
    d->Fill("Plant_Leaves", RGB(80, 150, 90),
        {Circle(740, 370, 22), Circle(766, 360, 20), Circle(752, 336, 20), Circle(772, 388, 14)});
    d->Fill("Shelf", RGB(120, 80, 55), {Rect(330, 150, 140, 8)});
    d->Fill("Books", RGB(70, 110, 150), {Rect(340, 110, 12, 40), Rect(354, 116, 10, 34), Rect(366, 106, 14, 44)});
    d->Fill("Vase", RGB(240, 190, 80), {RoundRect(430, 122, 22, 28, 8)});

    d->AddPreset({"Scandinavian", "Warm Grays", RGB(70, 120, 160), 0xFFFFFF, 0, false,
        {{"Wall", "#EEE8DE"}, {"Floor", "#C8A884"}, {"Window", "#C8E0F0"}, {"Curtains", "E1"},
            {"Picture Frame", "E4"}, {"Picture", "E0"}, {"Rug", "E2"}, {"Sofa", "E0"}, {"Sofa Seat", "E0"},
            {"Cushions", "#F0C050"}, {"Coffee Table", "E4"}, {"Mug", "#E05040"}, {"Armchair", "E3"},
            {"Lamp Shade", "#FAEBC0"}, {"Lamp Stand", "E4"}, {"Plant Pot", "E3"}, {"Plant Leaves", "#5A9A64"},
            {"Shelf", "E4"}, {"Books", "E0"}, {"Vase", "#F0C050"}}});
    d->AddPreset({"Terracotta", "Earth Tones", RGB(190, 100, 60), 0xFFFFFF, 0, false,
        {{"Wall", "E3"}, {"Floor", "E4"}, {"Window", "#CFE3EE"}, {"Curtains", "E0"}, {"Picture Frame", "E4"},
            {"Picture", "E2"}, {"Rug", "E1"}, {"Sofa", "E2"}, {"Sofa Seat", "E2"}, {"Cushions", "E0"},
            {"Coffee Table", "E4"}, {"Mug", "E0"}, {"Armchair", "E0"}, {"Lamp Shade", "#FAEBC0"},
            {"Lamp Stand", "E4"}, {"Plant Pot", "E0"}, {"Plant Leaves", "E1"}, {"Shelf", "E4"}, {"Books", "E2"},
            {"Vase", "E1"}}});
    return d;
}

} // namespace

std::vector<std::unique_ptr<Design>> AllDesigns()
{
    std::vector<std::unique_ptr<Design>> designs;
    designs.push_back(LandingPage());
    designs.push_back(MobileApp());
    designs.push_back(Dashboard());
    designs.push_back(BusinessCard());
    designs.push_back(Poster());
    designs.push_back(LivingRoom());
    return designs;
}

} // namespace templates
