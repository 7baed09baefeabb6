#include "shell/base/Logging.h"

Q_LOGGING_CATEGORY(lcKorvelShell, "korvel.shell", QtWarningMsg)
Q_LOGGING_CATEGORY(lcKorvelPeers, "korvel.peers", QtWarningMsg)

void EnableDiagnosticLog(bool enabled)
{
    QLoggingCategory::setFilterRules(
        enabled ? QStringLiteral("korvel.*=true") : QStringLiteral("korvel.*.debug=false\nkorvel.*.info=false"));
}
