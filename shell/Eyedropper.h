#pragma once
// Running the screen eyedropper for the main window: the options dialog first (when the
// user wants it, or Ctrl is held), then picking in whatever way this desktop allows
// (ScreenAccess.h). The caller decides what a picked colour is for.

#include "colour/ColorTypes.h"
#include "shell/ScreenAccess.h"

#include <functional>

class QDialog;
class QWidget;

struct EyedropperOptions {
    int sampleSize = 3; // "EyedropSampleWdt"
    int statusMode = 0; // "EyedropStatusMode"
    bool hideMainWindow = false; // "EyedropHideMainWin"
    bool showOptions = true; // "EyedropShowOptions"
};

enum class EyedropperOutcome {
    Cancelled, // at the options dialog, or Esc while picking
    Picked, // picking ended with a pick
    Unavailable // the screen cannot be read here; the user was told why
};

struct EyedropperRun {
    QWidget* mainWindow = nullptr;
    bool ctrlHeld = false;
    // A pick: Done ends picking (cleared before each call).
    std::function<void(Rgb color, bool& done, bool ctrlDown)> onPick;
    // Runs a dialog modally (the options dialog and the picking window); default exec().
    std::function<int(QDialog& dialog)> exec;
    // Shows a message; default a message box over the main window.
    std::function<void(const QString& text)> message;
    // How the screen is read; default CurrentScreenAccess().
    std::function<ScreenAccess()> access;
    // The desktop picture; default GrabDesktop().
    std::function<DesktopPicture()> grab;
    std::function<void(int topic)> onHelp;
};

EyedropperOutcome RunEyedropper(const EyedropperRun& run, EyedropperOptions& options);
