// The colour-theory lesson movie as the build draws it: its sections and pages where the
// program looks for them, SelectPage answering "Ok", the frames the main menu's links go
// to, and the commands its buttons send, all played in our player. With
// KORVEL_LESSON_SHOTS set to a folder, a picture of every section and page is written
// there at 1x and 2x for a person to look at.
#include "LessonMovie.h"

#include "SceneTestUtil.h"
#include "movie/widget/MoviePlayer.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

QString SelectPage(const QString& section, const QString& page)
{
    return QStringLiteral("<invoke name=\"SelectPage\" returntype=\"xml\"><arguments><string>%1</string>"
                          "<string>%2</string></arguments></invoke>")
        .arg(section, page);
}

class LessonMovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_movie = new QByteArray(lesson::BuildLessonMovie()); }
    static void TearDownTestSuite()
    {
        delete s_movie;
        s_movie = nullptr;
    }

    void SetUp() override
    {
        player.resize(lesson::kStageWidth, lesson::kStageHeight);
        player.SetScaleMode(3);
        ASSERT_TRUE(player.LoadMovie(0, *s_movie));
        player.onFSCommand = [this](EventSource*, const QString& c, const QString& a) { sent << c + ' ' + a; };
    }

    void Click(QPoint at)
    {
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(player.mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&player, &event);
        }
    }

    static QByteArray* s_movie;
    MoviePlayer player;
    QStringList sent;
};
QByteArray* LessonMovieTest::s_movie = nullptr;

void CollectLabels(const std::vector<swf::Tag>& tags, std::vector<std::pair<QString, int>>& labels)
{
    int frame = 1;
    for (const swf::Tag& t : tags) {
        if (t.As<swf::ShowFrame>())
            ++frame;
        else if (const auto* l = t.As<swf::FrameLabel>())
            labels.emplace_back(l->name, frame);
    }
}

TEST_F(LessonMovieTest, SectionsAndPagesAreLabelledWhereTheProgramLooks)
{
    const swf::Movie movie = scenetest::ReadBack(*s_movie);
    EXPECT_EQ(movie.header.version, 8);
    EXPECT_EQ(movie.header.frameRect, (swf::Rect {0, 640 * 20, 0, 440 * 20}));
    std::vector<std::pair<QString, int>> labels;
    CollectLabels(movie.tags, labels);
    ASSERT_EQ(labels.size(), size_t(lesson::kSectionCount));
    for (int k = 0; k < lesson::kSectionCount; ++k) {
        EXPECT_EQ(labels[size_t(k)].first, QString::fromLatin1(lesson::kSections[k]));
        EXPECT_EQ(labels[size_t(k)].second, 10 * (k + 1));
    }
    EXPECT_GE(movie.header.frameCount, 69);
    // The pages of "Content", in a sprite of their own.
    bool found = false;
    for (const swf::Tag& t : movie.tags)
        if (const auto* s = t.As<swf::SpriteDef>()) {
            std::vector<std::pair<QString, int>> pages;
            CollectLabels(s->tags, pages);
            if (pages.empty() || pages.front().first != QLatin1String("Home"))
                continue;
            found = true;
            ASSERT_EQ(pages.size(), size_t(lesson::kHarmonyPageCount));
            for (int p = 0; p < lesson::kHarmonyPageCount; ++p)
                EXPECT_EQ(pages[size_t(p)].first, QString::fromLatin1(lesson::kHarmonyPages[p]));
        }
    EXPECT_TRUE(found);
}

TEST_F(LessonMovieTest, SelectPageAnswersOkAndShowsEverySectionAndPage)
{
    std::set<QByteArray> pictures;
    const QString shots = qEnvironmentVariable("KORVEL_LESSON_SHOTS");
    MoviePlayer large;
    large.resize(lesson::kStageWidth * 2, lesson::kStageHeight * 2);
    large.SetScaleMode(0);
    ASSERT_TRUE(large.LoadMovie(0, *s_movie));
    auto show = [&](const QString& section, const QString& page) {
        const QString answer = player.CallFunction(SelectPage(section, page));
        EXPECT_TRUE(answer.contains(QStringLiteral("Ok"))) << answer.toStdString();
        const QImage image = player.FrameImage();
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(pictures.insert(bits).second) << section.toStdString() << " " << page.toStdString();
        if (!shots.isEmpty()) {
            const QString name = section + (page.isEmpty() ? QString() : QLatin1Char('-') + page);
            image.save(QDir(shots).filePath(name + QStringLiteral(".png")));
            large.CallFunction(SelectPage(section, page));
            large.FrameImage().save(QDir(shots).filePath(name + QStringLiteral("@2x.png")));
        }
    };
    for (int k = 0; k + 1 < lesson::kSectionCount; ++k) {
        show(QString::fromLatin1(lesson::kSections[k]), QString());
        EXPECT_EQ(player.CurrentFrame() + 1, 10 * (k + 1));
    }
    for (int p = 0; p < lesson::kHarmonyPageCount; ++p)
        show(QStringLiteral("ColorHarmonies"), QString::fromLatin1(lesson::kHarmonyPages[p]));
    EXPECT_EQ(player.CurrentFrame() + 1, 60);
}

TEST_F(LessonMovieTest, MainMenuLinkFramesLandInTheirSections)
{
    // The player's frames are 0-based; frame 10 · k is inside section k either way.
    std::set<QByteArray> pictures;
    for (int k = 1; k <= lesson::kSectionCount; ++k) {
        player.GotoFrame(10 * k);
        const QImage image = player.FrameImage();
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(pictures.insert(bits).second) << k;
        player.CallFunction(SelectPage(QString::fromLatin1(lesson::kSections[k - 1]), QString()));
        // The same picture: drawn again in place, it may differ by rounding where an outline
        // crosses itself.
        const QImage again = player.FrameImage();
        int worst = again.size() == image.size() ? 0 : 255;
        for (int y = 0; y < image.height() && worst <= 6; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = again.pixel(x, y), b = image.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 6) << "frame " << 10 * k << " shows section " << k;
    }
}

TEST_F(LessonMovieTest, ButtonsSendTheirCommands)
{
    player.CallFunction(SelectPage(QStringLiteral("Primaries"), QString()));
    Click(QPoint(462, 396));
    Click(QPoint(560, 396));
    EXPECT_EQ(sent, (QStringList {QStringLiteral("CM_03 #C4"), QStringLiteral("CM_03 #C1_0001")}));
    // "Next >" and "< Previous" move between sections without a word to the program.
    sent.clear();
    Click(QPoint(180 + 104 + 48, 396));
    EXPECT_EQ(player.CurrentFrame() + 1, 40);
    Click(QPoint(180 + 48, 396));
    Click(QPoint(180 + 48, 396));
    EXPECT_EQ(player.CurrentFrame() + 1, 20);
    EXPECT_TRUE(sent.isEmpty());
    // Every harmony page but the overview has "Try it" with its code.
    for (int p = 1; p < lesson::kHarmonyPageCount; ++p) {
        sent.clear();
        player.CallFunction(SelectPage(QStringLiteral("ColorHarmonies"), QString::fromLatin1(lesson::kHarmonyPages[p])));
        Click(QPoint(520, 327));
        EXPECT_EQ(sent, QStringList {QStringLiteral("CM_06 3_") + QString::fromLatin1(lesson::kHarmonyPageCodes[p])})
            << lesson::kHarmonyPages[p];
    }
    sent.clear();
    player.CallFunction(SelectPage(QStringLiteral("ColorHarmonies"), QStringLiteral("Home")));
    Click(QPoint(520, 327));
    EXPECT_TRUE(sent.isEmpty());
    // The page list in the band switches pages: "Triad" is the fourth entry.
    const QImage home = player.FrameImage();
    Click(QPoint(50, 236 + 20 * 3 + 7));
    EXPECT_NE(player.FrameImage(), home);
    Click(QPoint(520, 327));
    EXPECT_EQ(sent, QStringList {QStringLiteral("CM_06 3_TRI")});
}

} // namespace
