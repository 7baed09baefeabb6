// The main window's output commands: Import Colors From Image and Print.
#include "shell/MainWindow.h"

#include "output/ImageColorsDialog.h"
#include "output/PrintDialog.h"
#include "workarea/Page.h"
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
        }
    };
    dialog->onAddBegin = [this] { m_document.BeginStep(tr("Colors from Image")); };
    dialog->onAddEnd = [this] { m_document.EndStep(); };
    dialog->onNewPalette = [this](const QString& title) {
        SwatchGrid& grid = PaletteGrid();
        const QString name = title.isEmpty() ? QStringLiteral("Palette %1").arg(grid.PaletteList().Count() + 1) : title;
        grid.AddPalette(name, true);
        grid.RecountRows();
        grid.Invalidate();
        UpdatePaletteStatus();
        if (const Palette* current = grid.CurrentPalette())
            SetPaletteViewMode(current->DisplayMode());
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

void MainWindow::PrintColors()
{
    PrintDialog dialog(this);
    dialog.onGetSourceColors = [this](const PrintSource& source, Palette& target) {
        switch (source.kind) {
        case 0: // a palette of the document
            if (const Palette* palette = Document().Items(source.index))
                for (int i = 0; i < palette->Count(); ++i)
                    target.Add()->Assign(*palette->Colors(i));
            break;
        case 1:
            target.Add()->SetColor(m_baseColor);
            break;
        case 2: // the work area's matching colours
            if (m_pages && m_pages->Page())
                m_pages->Page()->CopyColorsToPalette(&m_matching, &target, 0);
            break;
        case 3:
            PrintDialog::FillGeneratedColors(source.index, target);
            break;
        default: break;
        }
    };
    const PaletteCollection& document = Document();
    for (int i = 0; i < document.Count(); ++i)
        if (document.Items(i)->Count() > 0)
            dialog.AddSource(document.Items(i)->Title(), 0, i);
    dialog.AddSource(QStringLiteral("Work Area Colors"), 2, 0);
    dialog.AddSource(QStringLiteral("Web Safe Colors"), 3, 1);
    dialog.AddSource(QStringLiteral("GrayScale"), 3, 3);
    dialog.showError = [this](const QString& text) { m_prompts.message(QMessageBox::Warning, text, QMessageBox::Ok); };
    m_prompts.exec(dialog);
}
