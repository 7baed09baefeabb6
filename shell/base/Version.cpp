#include "shell/base/Version.h"

QString ProgramVersion::Text() const
{
    return QStringLiteral("Version: %1.%2.%3, build: %4").arg(major).arg(minor).arg(release).arg(build);
}

ProgramVersion RunningVersion()
{
    return {KORVEL_VERSION_MAJOR, KORVEL_VERSION_MINOR, KORVEL_VERSION_RELEASE, KORVEL_VERSION_BUILD};
}

QString SourceRevision()
{
    return QStringLiteral(KORVEL_SOURCE_REVISION);
}
