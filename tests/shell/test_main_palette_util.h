#pragma once
// Helpers of the palette-document tests: scripted answers to every dialog the document's
// commands open, a fresh start of the main window with them, and small collections.

#include "palette/PaletteFiles.h"
#include "palette/Palette.h"
#include "shell/MainWindow.h"
#include "shell/PaletteCommands.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The title as the window manager shows it: Qt's "[*]" becomes "*" while the document has
// unsaved changes and disappears otherwise.
inline QString ShownTitle(const QWidget& window)
{
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

// Answers the dialogs from queues and logs every question: "open:<title>",
// "save:<title>:<file name offered>", "message:<text>", "confirm:<text>", "exec:<caption>".
// An empty queue answers Cancel (the file dialogs: cancelled; the confirmation: No;
// a dialog: Rejected) and logs the question all the same.
struct ScriptedPrompts {
    QStringList log;
    std::deque<QString> files;
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<int> confirms;
    // The "Do not show again" box of the next confirmations.
    bool checkDoNotShowAgain = false;
    // Fills a dialog and says how it closed; when unset, dialogs are rejected.
    std::function<int(QDialog&)> onExec;
    // Answers a confirmation itself (while it is "open") instead of the queue.
    std::function<int(const QString& html)> onConfirm;
    std::vector<FileDialogRequest> requests;

    UserPrompts Make()
    {
        UserPrompts p;
        p.openFileName = [this](const FileDialogRequest& r) {
            requests.push_back(r);
            log << QStringLiteral("open:") + r.title;
            return Next(files, QString());
        };
        p.saveFileName = [this](const FileDialogRequest& r) {
            requests.push_back(r);
            log << QStringLiteral("save:%1:%2").arg(r.title, r.fileName);
            return Next(files, QString());
        };
        p.message = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            log << QStringLiteral("message:") + text;
            const QMessageBox::StandardButton fallback
                = buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
            return Next(answers, fallback);
        };
        p.confirm = [this](const QString& html, int, bool& doNotShowAgain) {
            log << QStringLiteral("confirm:") + html;
            doNotShowAgain = checkDoNotShowAgain;
            if (onConfirm)
                return onConfirm(html);
            return Next(confirms, 7 /* mrNo */);
        };
        p.exec = [this](QDialog& dialog) {
            log << QStringLiteral("exec:") + dialog.windowTitle();
            return onExec ? onExec(dialog) : int(QDialog::Rejected);
        };
        return p;
    }

private:
    template <class T> static T Next(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

inline QString KorvelDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvel4/");
}

// A first run: no settings, no autosave.
inline void ForgetEverything()
{
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Brightfold/Korvel4.conf"));
    QDir(KorvelDataFolder()).removeRecursively();
}

inline std::unique_ptr<MainWindow> StartWith(ScriptedPrompts& prompts, const QString& commandLineFile = QString())
{
    StartOptions options;
    options.prompts = prompts.Make();
    options.commandLine.fileName = commandLineFile;
    return std::make_unique<MainWindow>(options);
}

// Palettes titled Tag, "Tag 2" ..., each with Colors swatches of distinct colours.
inline void FillPalettes(PaletteCollection& list, const QString& tag, int palettes, int colors)
{
    for (int p = 0; p < palettes; ++p) {
        Palette* palette = list.Add(p == 0 ? tag : QStringLiteral("%1 %2").arg(tag).arg(p + 1), true);
        for (int c = 0; c < colors; ++c)
            palette->Add()->SetColor(RGB((c * 40 + p * 7) & 0xFF, (c * 13 + 60) & 0xFF, (p * 50 + 5) & 0xFF));
    }
}

// The collection as the binary file would hold it: two equal byte strings mean equal
// documents, down to captions, flags, the current palette and view modes.
inline QByteArray DocumentBytes(const PaletteCollection& list)
{
    return CollectionFileBytes(list);
}

inline QByteArray FileBytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
