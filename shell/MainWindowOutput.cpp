// The main window's output commands: Import Colors From Image.
#include "shell/MainWindow.h"

#include "output/ImageColorsDialog.h"
#include "shell/SwatchGrid.h"
#include "shell/base/SettingsStore.h"

#include <QMessageBox>
#include <QSettings>

void MainWindow::ImportColorsFromImage()
{
    if (m_imageColors) {
        m_imageColors->show();
        m_imageColors->raise();
        m_imageColors->activateWindow();
        return;
    }
    auto* dialog = new ImageColorsDialog(this);
    dialog->SetSettingsKey(QStringLiteral("ImageExtract"));
    dialog->openSettings = [] { return OpenKorvelSettings(); };
    dialog->onHelp = [this](int topic) { ShowHelpTopic(topic); };
    dialog->askPictureFile = [this](const QString& filter) {
        return m_prompts.openFileName(FileDialogRequest {QStringLiteral("Open"), filter, QString(), QString(), QString()});
    };
    dialog->showError = [this](const QString& text) {
        QString shown = text;
        m_prompts.message(QMessageBox::Warning, shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                          QMessageBox::Ok);
    };
    dialog->onAddColor = [this](Rgb color, bool last) {
        SwatchGrid& grid = PaletteGrid();
        // A collection without palettes gets one, so that no colour goes nowhere.
        if (!grid.CurrentPalette()) {
            grid.AddPalette(QStringLiteral("Palette %1").arg(grid.PaletteList().Count() + 1), true);
            grid.RecountRows();
        }
        grid.AddColor(color, last);
        if (last) {
            grid.Invalidate();
            UpdatePaletteStatus();
            NotifyPaletteChanged();
        }
    };
    dialog->onNewPalette = [this](const QString& title) {
        SwatchGrid& grid = PaletteGrid();
        const QString name = title.isEmpty() ? QStringLiteral("Palette %1").arg(grid.PaletteList().Count() + 1) : title;
        grid.AddPalette(name, true);
        grid.SetModified(true);
        grid.RecountRows();
        grid.Invalidate();
        UpdatePaletteStatus();
        if (const Palette* current = grid.CurrentPalette())
            SetPaletteViewMode(current->DisplayMode());
        NotifyPaletteChanged();
    };
    // The window appears once a picture is chosen; cancelling the first Open shows nothing
    // and the next command asks again.
    if (!dialog->OpenPicture()) {
        delete dialog;
        return;
    }
    m_imageColors = dialog;
    dialog->show();
}
