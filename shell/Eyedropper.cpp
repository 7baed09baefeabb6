#include "shell/Eyedropper.h"

#include "shell/EyedropperOptionsDialog.h"
#include "shell/EyedropperWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

static int Exec(const EyedropperRun& run, QDialog& dialog)
{
    return run.exec ? run.exec(dialog) : dialog.exec();
}

static void Tell(const EyedropperRun& run, const QString& text)
{
    if (run.message)
        run.message(text);
    else
        QMessageBox::warning(run.mainWindow, QStringLiteral("Eye Drop Tool"), text);
}

static EyedropperOutcome PickThroughPortal(const EyedropperRun& run)
{
    PortalColorPicker picker;
    QEventLoop loop;
    bool picked = false;
    Rgb color = 0;
    QString error;
    bool answered = false;
    picker.onResult = [&](bool ok, Rgb value, const QString& why) {
        answered = true;
        picked = ok;
        color = value;
        error = why;
        loop.quit();
    };
    QString parent;
    if (run.mainWindow && QGuiApplication::platformName() == QLatin1String("xcb"))
        parent = QStringLiteral("x11:%1").arg(run.mainWindow->winId(), 0, 16);
    picker.Pick(parent);
    // The answer may come at once (no session bus at all).
    if (!answered)
        loop.exec();
    if (!picked) {
        if (!error.isEmpty())
            Tell(run, error);
        return EyedropperOutcome::Cancelled;
    }
    bool done = true;
    if (run.onPick)
        run.onPick(color, done, false);
    return EyedropperOutcome::Picked;
}

EyedropperOutcome RunEyedropper(const EyedropperRun& run, EyedropperOptions& options)
{
    const ScreenAccess access = run.access ? run.access() : CurrentScreenAccess();
    if (access.kind == ScreenAccessKind::None) {
        Tell(run, QStringLiteral("The eye drop tool cannot pick colors from the screen here.\n\n") + access.reason);
        return EyedropperOutcome::Unavailable;
    }

    if (options.showOptions || run.ctrlHeld) {
        EyedropperOptionsDialog dialog(run.mainWindow);
        dialog.SetSampleSize(options.sampleSize);
        dialog.SetStatusMode(options.statusMode);
        dialog.SetHideMainWindow(options.hideMainWindow);
        if (access.kind == ScreenAccessKind::Portal)
            dialog.SetHint(QString::fromLatin1(kPortalHint));
        dialog.onHelp = run.onHelp;
        if (Exec(run, dialog) != QDialog::Accepted)
            return EyedropperOutcome::Cancelled;
        options.sampleSize = dialog.SampleSize();
        if (dialog.StatusMode() >= 0)
            options.statusMode = dialog.StatusMode();
        options.hideMainWindow = dialog.HideMainWindow();
        options.showOptions = !dialog.DoNotShowAgain();
    }

    if (access.kind == ScreenAccessKind::Portal)
        return PickThroughPortal(run);

    QPointer<QWidget> main = run.mainWindow;
    const QPoint position = main ? main->pos() : QPoint();
    const bool hide = options.hideMainWindow && main && main->isVisible();
    if (hide)
        main->hide();
    // The desktop repaints what the hidden window covered before it is read.
    {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const DesktopPicture picture = run.grab ? run.grab() : GrabDesktop();
    EyedropperOutcome outcome = EyedropperOutcome::Cancelled;
    if (picture.IsNull()) {
        Tell(run, QStringLiteral("The eye drop tool cannot pick colors from the screen here.\n\n") + picture.error);
        outcome = EyedropperOutcome::Unavailable;
    } else {
        EyedropperWindow window(picture.image, picture.origin, picture.monitors);
        window.SetSampleSize(options.sampleSize == 3 || options.sampleSize == 5 ? options.sampleSize : 1);
        window.SetStatusMode(options.statusMode);
        window.SetCloseOnClick(false);
        window.onPick = run.onPick;
        if (Exec(run, window) == QDialog::Accepted) {
            options.sampleSize = window.SampleSize();
            options.statusMode = window.StatusMode();
            outcome = EyedropperOutcome::Picked;
        }
    }
    if (hide && main) {
        main->show();
        main->move(position);
    }
    return outcome;
}
