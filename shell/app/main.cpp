// Korvel: one running copy per program file, then the main window until it closes.
#include "shell/KorvelApplication.h"
#include "shell/MainWindow.h"
#include "pickers/SysColors.h"
#include "shell/base/CommandLine.h"
#include "shell/base/Logging.h"
#include "shell/base/SingleInstance.h"
#include "shell/base/UpdateInstall.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv)
{
    // The updater step, after the program has ended: no window, no single-instance rule.
    if (argc == 3 && qstrcmp(argv[1], "--apply-update") == 0) {
        QCoreApplication updater(argc, argv);
        return RunUpdaterStep(QString::fromLocal8Bit(argv[2]));
    }
    KorvelApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brightfold"));
    QApplication::setApplicationName(QStringLiteral("Korvel4"));

    StartOptions options;
    options.commandLine = ParseCommandLine(app.arguments().mid(1));
    options.ctrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    EnableDiagnosticLog(options.commandLine.debug);

    // A second start of the same program file hands its file to the first copy and ends
    // without a window.
    SingleInstance instance(InstanceNamesFor(QApplication::applicationFilePath()));
    if (instance.Start(options.commandLine.fileName) != InstanceRole::First)
        return 0;

    InstallSysColorResolver();
    MainWindow window(options);
    app.onUnexpectedError = [&window](const QString& message) { window.ReportError(message); };
    instance.onActivate = [&window](const QString& fileName) {
        // Opening may ask about unsaved changes: not inside the socket's read.
        QTimer::singleShot(0, &window, [&window, fileName] {
            if (window.isMinimized())
                window.showNormal();
            window.raise();
            window.activateWindow();
            window.OpenFileFromOutside(fileName);
        });
    };
    window.show();
    if (options.commandLine.quitAfterShow)
        QTimer::singleShot(0, &window, [&window] {
            // Painted once, as a user would first see it, then closed the ordinary way.
            window.repaint();
            window.close();
        });
    // A developer's look at the window as a user sees it: KORVEL_SCREENSHOT names a PNG
    // the window writes of itself a moment after it shows, then the program ends.
    const QString shot = qEnvironmentVariable("KORVEL_SCREENSHOT");
    if (!shot.isEmpty())
        QTimer::singleShot(1500, &window, [&window, shot] {
            window.grab().save(shot);
            window.close();
        });
    return app.exec();
}
