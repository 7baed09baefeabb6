// The Test Patterns page's template library: the user's folder of templates, the templates
// in it, and the shipped ones installed there.
#include "workarea/pages/TestPatternsPage.h"
#include "workarea/pages/TestPatternFolders.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/swf/SwfWriter.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace testpattern;

namespace {

const char* const kFolderName = "TestPatterns";
// Remembers which of the program's templates were installed, so that one the user deleted
// stays deleted.
const char* const kInstalledList = ".installed";

} // namespace

namespace testpattern {

QStringList SwfFilesIn(const QDir& dir)
{
    QStringList files;
    const QFileInfoList entries
        = dir.entryInfoList({QStringLiteral("*.swf"), QStringLiteral("*.SWF")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries)
        if (!files.contains(info.absoluteFilePath()))
            files << info.absoluteFilePath();
    return files;
}

QFileInfoList SubfoldersOf(const QDir& dir)
{
    return dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace testpattern

QString TestPatternsPage::TestPatternFolder() const
{
    const QString base = UserDataFolder().isEmpty() ? QCoreApplication::applicationDirPath() + u'/' : UserDataFolder();
    return base + QLatin1String(kFolderName) + u'/';
}

QStringList TestPatternsPage::TemplateFiles() const
{
    const QDir folder(TestPatternFolder());
    QStringList files = SwfFilesIn(folder);
    for (const QFileInfo& sub : SubfoldersOf(folder))
        files << SwfFilesIn(QDir(sub.absoluteFilePath()));
    return files;
}

int TestPatternsPage::InstallShippedTemplates()
{
    const QString shippedFolder = (ConfigFolder().isEmpty()
            ? QCoreApplication::applicationDirPath() + QStringLiteral("/Configuration/")
            : ConfigFolder())
        + QLatin1String(kFolderName) + u'/';
    const QDir shipped(shippedFolder);
    // Without a user data folder there is nowhere of the user's to put them.
    if (UserDataFolder().isEmpty() || !shipped.exists())
        return 0;
    const QString target = TestPatternFolder();
    if (!QDir().mkpath(target))
        return 0;

    const QString listFile = target + QLatin1String(kInstalledList);
    QStringList installed;
    {
        QFile in(listFile);
        if (in.open(QIODevice::ReadOnly | QIODevice::Text) && in.size() < 1024 * 1024)
            installed = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    int copied = 0;
    bool listChanged = false;
    auto install = [&](const QString& relative) {
        if (installed.contains(relative))
            return;
        const QString to = target + relative;
        QDir().mkpath(QFileInfo(to).path());
        if (!QFileInfo::exists(to) && QFile::copy(shippedFolder + relative, to)) {
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            ++copied;
        }
        installed << relative;
        listChanged = true;
    };
    const QStringList patterns
        = {QStringLiteral("*.swf"), QStringLiteral("*.SWF"), QStringLiteral("*.ccxg"), QStringLiteral("*.cff")};
    for (const QString& file : shipped.entryList(patterns, QDir::Files, QDir::Name))
        install(file);
    for (const QFileInfo& sub : SubfoldersOf(shipped))
        for (const QString& file : QDir(sub.absoluteFilePath()).entryList(patterns, QDir::Files, QDir::Name))
            install(sub.fileName() + u'/' + file);
    if (listChanged) {
        QFile out(listFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            out.write(installed.join(u'\n').toUtf8() + '\n');
    }
    return copied;
}

void TestPatternsPage::OpenTestPatternFolder()
{
    QDir().mkpath(TestPatternFolder());
    QDesktopServices::openUrl(QUrl::fromLocalFile(TestPatternFolder()));
}

// -- Formulas. --
