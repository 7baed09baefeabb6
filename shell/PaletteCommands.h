#pragma once
// The document's commands: the File commands that read and write the palette collection,
// and the operations on the current palette and on the set of palettes. They act on the
// palette grid, which holds the document, and reach the rest of the window through
// IPaletteHost. Every question they put to the user goes through UserPrompts, so a test
// answers the dialogs without a modal loop.

#include "colour/ColorTypes.h"
#include "palette/PaletteFiles.h"
#include "shell/CommandHost.h"
#include "shell/base/AutoSave.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;
class SwatchGrid;
class Page;
class PaletteDocument;
struct PaletteInfoValue;
class Palette;
class PaletteCollection;
class SwatchDialog;
struct KorvelSettings;

// A file dialog as the commands ask for it. Filter is written the program's way,
// "Description|patterns|Description|patterns", patterns separated by ";".
struct FileDialogRequest {
    QString title;
    QString filter;
    QString defaultExt; // without the dot
    QString folder; // where the dialog starts
    QString fileName; // the name it starts with
};

// Every question the commands ask. A member left empty is filled with the interactive
// version when the main window starts.
struct UserPrompts {
    // The chosen file, "" when the dialog was cancelled.
    std::function<QString(const FileDialogRequest& request)> openFileName;
    std::function<QString(const FileDialogRequest& request)> saveFileName;
    // A message box with these buttons; the button pressed.
    std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>
        message;
    // The confirmation box of MessageBox (Kind as there); its result (mrYes ...).
    // DoNotShowAgain receives its check box.
    std::function<int(const QString& html, int kind, bool& doNotShowAgain)> confirm;
    // Runs a dialog the caller has filled; QDialog::Accepted or Rejected.
    std::function<int(QDialog& dialog)> exec;

    // Fills every empty member with the real dialogs, parented to Parent.
    void FillInteractive(QWidget* parent);
};

// The filter of a file dialog in Qt's form: "Description (*.a *.b);;...". A description
// that already ends with its patterns in brackets keeps its wording; the patterns are
// taken from the pattern field, so the case of the extension matches the files.
QString QtFileFilter(const QString& filter);

// The extension a bare file name gets under a Qt filter ("Xml Files (*.xml)" gives "xml");
// Fallback for filters without one ("All Files (*.*)").
QString SuffixOfFilter(const QString& qtFilter, const QString& fallback);

// What the document's commands need from the window.
class IPaletteHost {
public:
    virtual ~IPaletteHost() = default;
    virtual SwatchGrid& PaletteGrid() = 0;
    virtual KorvelSettings& PaletteSettings() = 0;
    virtual UserPrompts& Prompts() = 0;
    // While the document is replaced at start-up or from another copy of the program.
    virtual bool Loading() const = 0;
    // Palette combo, colour count and the two buttons of the palette panel.
    virtual void UpdatePaletteStatus() = 0;
    // View mode 0 list, 1 compact list, 2 thumbnails.
    virtual void SetPaletteViewMode(int mode) = 0;
    // The window caption: "Korvel", or "Korvel - " + the file.
    virtual void SetDocumentCaption(const QString& fileName) = 0;
    // A passing note in the status bar (what a command did).
    virtual void ShowStatus(const QString& text) = 0;
    // Errors nobody handles: status bar and a beep.
    virtual void ReportError(const QString& message) = 0;
    // Where dialogs are centred.
    virtual QWidget* DialogParent() = 0;
    // The swatch dialog's settings key, store, help, hints and eyedropper.
    virtual void PrepareSwatchDialog(SwatchDialog& dialog) = 0;
    // Copy Swatch: the swatch picture to the clipboard.
    virtual void CopySwatch(Rgb color) = 0;
};

// Texts of the file dialogs.
extern const QString kOpenDialogTitle;
extern const QString kOpenDialogFilter;
extern const QString kImportDialogTitle;
extern const QString kImportDialogFilter;
extern const QString kSaveCollectionTitle;
extern const QString kSaveCurrentPaletteTitle;
extern const QString kSaveDialogFilter;
extern const QString kPaletteDefaultExt;

class PaletteCommands {
public:
    explicit PaletteCommands(IPaletteHost& host);

    // The file the document was read from or last became ("" after New).
    const QString& CurrentFileName() const;
    PaletteDocument& Document() const;

    // ---- reading and writing
    // Reads a ".kvfc", ".kvf", ".xml" or ".cs" file. A missing file reads nothing; a failed
    // read shows its message and leaves the document and Modified as they were. With
    // Replace the collection becomes the file's, otherwise the file's palettes are appended
    // and the last of them becomes current. MakeCurrent makes it the document's file (caption,
    // recent files). Returns whether the file was read.
    bool OpenPaletteFile(const QString& fileName, bool replace, bool makeCurrent);
    // Writes the whole collection or only the current palette as ".kvfc" (format 200) or
    // ".xml". Any other extension writes nothing. Writing the whole collection clears
    // Modified. Returns whether the file was written.
    bool SavePaletteFile(const QString& fileName, bool currentPaletteOnly);
    // The Save dialog, starting at FileName in Folder, then SavePaletteFile. Returns
    // whether the dialog was confirmed and the file written.
    bool SavePaletteFileAs(const QString& fileName, const QString& folder, bool currentPaletteOnly);
    // Before the document is replaced: asks to save changed colours. Returns false when
    // the command has to stop (Cancel, or the save did not happen).
    bool SaveBeforeDiscarding();
    // Save: to the document's file, or through the Save dialog when it has none or one of
    // a kind the program only reads. Returns whether the collection was written.
    bool SaveDocument();

    // ---- the File commands
    void FileNew();
    void FileOpen();
    void FileImport();
    void FileReopen(const QString& fileName);
    void FileRevert();
    void FileSave();
    void FileSaveAs();
    void FileSaveCurrentPaletteAs();

    // ---- start and exit
    // The autosaved collection replaces the document (its backup when the autosave is
    // missing or unreadable); it does not become the document's file. Returns whether one
    // was read.
    bool ReloadAutoSave();
    // Keeps the autosave the run started with as its backup (once per run) and writes the
    // collection; an autosave that could not be read at start is kept, and the collection
    // goes to a file of its own (Notice says where).
    AutoSaveWrite AutoSave();
    // Notes what the autosave folder holds as the program starts; before anything reads or
    // writes the autosave, whether or not it is on.
    void NoteAutoSaveAtStart() { AutoSaveRunOfThisStart(); }

    // ---- palette operations, on the current palette unless they say otherwise
    // The palette dialog names a new palette, which becomes current.
    void AddPalette();
    // A copy of the current palette under the name the dialog gives.
    void DuplicatePalette();
    // Deletes the current palette; the only palette is emptied and renamed instead (the
    // tool button offers the command also then).
    void DeletePalette();
    // The palette dialog edits the current palette's title, description, URL and author.
    void EditPaletteInfo();
    // Kind 0 hue, 1 saturation, 2 brightness.
    void SortPalette(int kind);
    void SnapToWebSafe();
    void SnapToWebSmart();
    void RemoveDuplicates();
    // The Remove Similar Colors dialog previews in the current palette; Cancel puts the
    // palette back, OK is one step of the history.
    void RemoveSimilar();
    void ClearPalette();
    // The swatch under the context menu and every one after it.
    void ClearFromCurrentColor();
    void DeleteSwatch(int index);
    void CopySwatch(int index);
    // The swatch dialog for a swatch (double click, or the context menu with FromMenu). The
    // document counts as changed when anything was edited.
    void EditSwatchInfo(int index, bool fromMenu);
    void PreviousPalette();
    void NextPalette();
    // A page's "Add to palette" (onAddToPalette): mode 0 the clip's colour, 1 its row,
    // 2 its column, 3 every enabled colour, 4 what the page copies itself. Source null
    // means the page's matching colours.
    void AddPageColors(Page& page, const QString& clipName, Palette* source, int mode);

    // ---- enabling rules
    bool CanSave() const;
    bool CanSaveAs() const;
    bool CanRevert() const;
    // The rule of a File or Palette command; nothing for the commands of other families.
    std::optional<bool> CommandEnabled(CommandId id) const;

    // Whether any palette of the document holds a swatch.
    bool DocumentHasColors() const;

    // Message texts.
    static QString NotFoundMessage(const QString& fileName);
    static QString AlreadyOpenMessage(const QString& fileName);
    static QString RevertOpenMessage(const QString& fileName);
    // Lost: what the document holds that the XML collection format cannot store.
    static QString XmlLossMessage(const QStringList& lost);
    static QString RecoverMessage(const QString& fileName, int complete);
    static const QString kSaveChangesMessage;
    static const QString kRevertMessage;
    static const QString kUnsupportedFormatMessage;
    static const QString kClearPaletteMessage;
    static const QString kClearFromCurrentMessage;
    // "Remove 'Color 2' and the 5 swatches after it?"; After: how many follow the swatch.
    static QString ClearFromCurrentQuestion(const QString& caption, int after);
    static const QString kDeleteSwatchMessage;
    static const QString kDeletePaletteMessage;
    static const QString kPaletteInfoCaption;
    static const QString kAddPaletteCaption;

private:
    // What the palette dialog gives a new palette.
    struct PaletteInfo {
        QString title, description, url, author, keywords;
        void ApplyTo(PaletteInfoValue& info) const;
    };
    std::optional<PaletteInfo> AskPaletteInfo(const QString& offered);
    // Saving as XML drops URL, author, keywords, CSS classes, view modes and freezes
    // automatic captions: asks first (WarnXmlLosses). Returns whether to go on.
    bool ConfirmXmlLosses(bool currentPaletteOnly);
    // A ".kvfc" cut short: offers to open its complete palettes as a new, untitled document.
    void OfferRecovery(const QString& fileName, const PaletteFileResult& failure);
    // Puts a read collection into the document (both File commands and the autosave).
    void ApplyRead(PaletteCollection& read, bool replace);
    void MakeDocumentFile(const QString& fileName);
    void ShowReadFailure(const PaletteFileResult& result);
    QString AskSaveFileName(const QString& fileName, const QString& folder, bool currentPaletteOnly);
    // The confirmation box when Warn is on; its check box turns Warn off. True for Yes
    // (and when nothing was asked).
    bool Confirm(const QString& text, bool& warn);
    // After palettes were added or deleted: rows, combo, view mode and the other copies.
    void PaletteSetChanged();

    IPaletteHost& m_host;
    // What this run found in the autosave folder when it started.
    AutoSaveRun m_autoSaveRun;
    bool m_autoSaveRunBegun = false;
    AutoSaveRun& AutoSaveRunOfThisStart();
};
