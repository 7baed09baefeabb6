// The ICC profiles Korvel finds, and the sRGB profile it ships.
#include "Cli.h"
#include "colour/ColorManagement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonArray JsonProfiles(const ProfileList& list)
{
    QJsonArray array;
    for (const ProfileEntry& entry : list)
        array.append(QJsonObject{{QStringLiteral("description"), entry.description}, {QStringLiteral("path"), entry.path}});
    return array;
}

QString TextProfiles(const QString& title, const ProfileList& list, const QString& defaultPath)
{
    QString out = title + u'\n';
    if (list.isEmpty())
        out += QStringLiteral("  (none)\n");
    for (const ProfileEntry& entry : list)
        out += QStringLiteral("%1 %2\n    %3\n").arg(entry.path == defaultPath ? QStringLiteral("*") : QStringLiteral(" "), entry.description, entry.path);
    return out;
}

} // namespace

QString ProgramProfileFolder()
{
    // Beside the program in a build, under share/korvel once installed.
    const QString appFolder = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {appFolder + QStringLiteral("/Configuration/Profiles"),
             appFolder + QStringLiteral("/../share/korvel/Configuration/Profiles")})
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return QString();
}

int RunProfiles(CliArgs& args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    args.expectEnd();
    const QStringList folders = IccProfileFolders(ProgramProfileFolder());
    const ProfileList rgb = ListProfiles(kSigRgbData, kRgbProfileFilter, folders);
    const ProfileList cmyk = ListProfiles(kSigCmykData, kCmykProfileFilter, folders);
    const QString defaultRgb = DefaultProfile(rgb, kDefaultRgbProfileDescription);
    const QString defaultCmyk = DefaultProfile(cmyk, kDefaultCmykProfileDescription);
    if (json) {
        PrintJson(QJsonObject{
            {QStringLiteral("folders"), QJsonArray::fromStringList(folders)},
            {QStringLiteral("rgb"), JsonProfiles(rgb)},
            {QStringLiteral("cmyk"), JsonProfiles(cmyk)},
            {QStringLiteral("defaultRgb"), defaultRgb},
            {QStringLiteral("defaultCmyk"), defaultCmyk},
        });
        return 0;
    }
    PrintText(TextProfiles(QStringLiteral("RGB profiles (* the default):"), rgb, defaultRgb)
        + TextProfiles(QStringLiteral("CMYK profiles (* the default):"), cmyk, defaultCmyk));
    return 0;
}

int RunSrgbProfile(CliArgs& args)
{
    const QString fileName = args.takePositional(QStringLiteral("OUT.icc"));
    args.expectEnd();
    const QByteArray bytes = BuildSrgbProfile(kDefaultRgbProfileDescription);
    if (bytes.isEmpty())
        throw CliError(QStringLiteral("Little CMS could not build the profile"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw CliError(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
    return 0;
}
