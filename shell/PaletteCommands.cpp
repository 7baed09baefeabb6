/*
 * Carries out the palette window's file and palette commands on a PaletteDocument that the host's
 * swatch grid owns; IPaletteHost supplies the grid, settings, prompts, dialog parent and status
 * output. Opening picks a reader by extension, and ApplyRead either replaces the document or
 * appends to it. Saving checks the extension, asks about XML losses, and writes a copy of the
 * collection as a binary collection or as XML. Any command that asks the user first remembers the
 * palette's id and holds the document with DocumentHold while the dialog runs. Afterwards it looks
 * the palette up again and applies the change through Edit or EditById under an undo label. User
 * interaction goes through UserPrompts callbacks, which FillInteractive fills with real dialogs
 * wherever a caller left one unset.
 */
#include "shell/PaletteCommands.h"

#include "document/PaletteDocument.h"
#include "output/PaletteDialog.h"
#include "output/SwatchDialog.h"
#include "palette/PaletteImport.h"
#include "palette/PaletteOps.h"
#include "palette/Palette.h"
#include "pickers/MessageBox.h"
#include "shell/SwatchGrid.h"
#include "shell/RemoveSimilarDialog.h"
#include "shell/base/Folders.h"
#include "shell/base/KorvelSettings.h"
#include "shell/base/Version.h"
#include "workarea/ClipNames.h"
#include "workarea/Page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

// Filters use the form "description|patterns|description|patterns...", with the patterns of one
// entry separated by ';'. QtFileFilter turns this into Qt's ";;" form before a dialog is shown.
const QString kOpenDialogTitle = QStringLiteral("Open");
// Open and Import read the same formats; "All supported file types" lists every one of
// them, so a GIMP or Adobe palette is seen without choosing "All Files" first.
const QString kOpenDialogFilter = QStringLiteral(
    "All supported file types|*.kvfc;*.kvf;*.cs;*.xml;*.gpl;*.ase;*.aco;*.act;*.pal;*.txt;*.hex;*.css;*.scss;*.less|"
    "Korvel Collections (*.kvfc)|*.kvfc|Korvel Files (*.kvf)|*.kvf|Xml Files (*.xml)|*.xml|"
    "Color Schemer Files (*.cs)|*.cs|GIMP Palettes (*.gpl)|*.gpl|Adobe Swatch Exchange (*.ase)|*.ase|"
    "Photoshop Color Swatches (*.aco)|*.aco|Photoshop Color Tables (*.act)|*.act|"
    "Palette Files (*.pal)|*.pal|Hex Color Lists (*.txt *.hex)|*.txt;*.hex|"
    "Style Sheets (*.css *.scss *.less)|*.css;*.scss;*.less|All Files (*.*)|*.*");
const QString kImportDialogTitle = QStringLiteral("Import");
// Import offers exactly the formats Open reads.
const QString kImportDialogFilter = kOpenDialogFilter;
const QString kSaveCollectionTitle = QStringLiteral("Save Palette Collection As");
const QString kSaveCurrentPaletteTitle = QStringLiteral("Save Current Palette As");
// Only the two formats IsWritableExtension accepts are offered for saving.
const QString kSaveDialogFilter
    = QStringLiteral("Korvel Files (*.kvfc)|*.kvfc|Xml Files (*.xml)|*.xml|All Files (*.*)|*.*");
// Given without a dot because QFileDialog::setDefaultSuffix takes a bare suffix.
const QString kPaletteDefaultExt = QStringLiteral("kvfc");

const QString PaletteCommands::kSaveChangesMessage = QStringLiteral("Palette has changed. Save?");
const QString PaletteCommands::kRevertMessage
    = QStringLiteral("Do you want to revert to the last saved version of this document?");
const QString PaletteCommands::kUnsupportedFormatMessage = QStringLiteral("Unsupported file format");
const QString PaletteCommands::kClearPaletteMessage = QStringLiteral("Do you want to clear the current palette?");
const QString PaletteCommands::kClearFromCurrentMessage = QStringLiteral("Do you want to clear from current color?");

// After is the number of swatches behind the named one. The %n form lets translation choose the
// plural: caption "Red" with After 2 gives "Remove 'Red' and the 2 swatch(es) after it?", and
// After 0 gives the short question.
QString PaletteCommands::ClearFromCurrentQuestion(const QString& caption, int after)
{
    if (after == 0)
        return QCoreApplication::translate("PaletteCommands", "Remove '%1'?").arg(caption);
    return QCoreApplication::translate("PaletteCommands", "Remove '%1' and the %n swatch(es) after it?", nullptr, after)
        .arg(caption);
}
const QString PaletteCommands::kDeleteSwatchMessage = QStringLiteral("Do you want to Delete the current swatch?");
const QString PaletteCommands::kDeletePaletteMessage = QStringLiteral("Do you want to Delete the current palette?");
const QString PaletteCommands::kPaletteInfoCaption = QStringLiteral("Color Palette");
const QString PaletteCommands::kAddPaletteCaption = QStringLiteral("Add Color Palette");

namespace {

// The lower-cased text after the last dot, so "Set.KVFC" gives "kvfc" and a name with no dot gives
// an empty string. Every extension comparison in this file therefore ignores case.
QString Extension(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

// The extensions the collection writers know.
bool IsWritableExtension(const QString& fileName)
{
    const QString ext = Extension(fileName);
    return ext == u"kvfc" || ext == u"xml";
}

// "%d.%d%d": the generator version the XML collection file carries.
QString GeneratorVersion()
{
    // Minor and release are joined with no separator between them: version 2, 1, 3 gives "2.13".
    const ProgramVersion v = RunningVersion();
    return QStringLiteral("%1.%2%3").arg(v.major).arg(v.minor).arg(v.release);
}

QString FolderOf(const QString& fileName)
{
    // The absolute directory of the file with a trailing slash; this is the form stored in
    // paletteFolder.
    return IncludeTrailingSlash(QFileInfo(fileName).absolutePath());
}

// Message boxes show the program's "\r\n" as a line break.
QString DisplayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Open mode accepts only an existing file and save mode accepts any name. A cancelled dialog, or
// one that returns no selection, gives an empty string, which every caller treats as "do nothing".
QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.folder, QtFileFilter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExt);
    // A bare name gets the extension of the file type chosen in the dialog, so "Xml Files"
    // writes XML and not a binary collection under another name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
        // Capturing by reference is valid here because the dialog runs modally inside this
        // function and is gone before Request goes out of scope.
        dialog.setDefaultSuffix(SuffixOfFilter(filter, request.defaultExt));
    });
    // Preselects the offered name, for example the ".kvfc" variant that AskSaveFileName builds.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Takes the first "*.ext" in the filter. "Hex Color Lists (*.txt *.hex)" gives "txt", while "All
// Files (*.*)" has no letters after its dot and so yields Fallback.
QString SuffixOfFilter(const QString& qtFilter, const QString& fallback)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = firstPattern.match(qtFilter);
    return m.hasMatch() ? m.captured(1).toLower() : fallback;
}

// Walks the parts two at a time as a description and its patterns; a trailing part with no pattern
// partner is dropped. "GIMP Palettes (*.gpl)|*.gpl" becomes "GIMP Palettes (*.gpl)", and "All
// supported file types|*.kvfc;*.kvf" becomes "All supported file types (*.kvfc *.kvf)".
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Matches only a parenthesised group that ends the description, so parentheses earlier in the
    // text are left alone.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    // The i + 1 bound makes sure a pattern part exists for every description read.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QString list = patterns.join(QLatin1Char(' '));
        const QRegularExpressionMatch m = trailingPatterns.match(description);
        if (m.hasMatch()) {
            // The description names the patterns itself; let it name the real ones.
            description.replace(m.capturedStart(1), m.capturedLength(1), list);
            out << description;
        } else {
            out << description + QStringLiteral(" (") + list + QLatin1Char(')');
        }
    }
    return out.join(QStringLiteral(";;"));
}

// Fills only the callbacks that are still empty, so a test or caller that set some keeps them.
// Each lambda keeps Parent exactly as given here.
void UserPrompts::FillInteractive(QWidget* parent)
{
    if (!openFileName)
        openFileName = [parent](const FileDialogRequest& request) {
            return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
        };
    if (!saveFileName)
        saveFileName = [parent](const FileDialogRequest& request) {
            return RunFileDialog(parent, request, QFileDialog::AcceptSave);
        };
    if (!message)
        message = [parent](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            // Every box has the fixed title "Korvel", and its text goes through DisplayText so the
            // program's "\r\n" breaks display as line breaks.
            QMessageBox box(icon, QStringLiteral("Korvel"), DisplayText(text), buttons, parent);
            box.exec();
            const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
            // Closing the box with Escape or the title bar answers its escape button.
            return pressed == QMessageBox::NoButton ? QMessageBox::Cancel : pressed;
        };
    if (!confirm)
        confirm = [parent](const QString& html, int kind, bool& doNotShowAgain) {
            // The "do not show again" answer comes back through the reference, and Confirm then
            // turns the matching warning setting off.
            return MessageBox::Execute(parent, html, kind, &doNotShowAgain);
        };
    if (!exec)
        exec = [](QDialog& dialog) { return dialog.exec(); };
}

PaletteCommands::PaletteCommands(IPaletteHost& host)
    : m_host(host)
{
}

// The document lives behind the grid; PaletteCommands keeps no pointer of its own, so it always
// reaches the grid's current document.
PaletteDocument& PaletteCommands::Document() const
{
    return m_host.PaletteGrid().Document();
}

const QString& PaletteCommands::CurrentFileName() const
{
    return Document().FileName();
}

QString PaletteCommands::NotFoundMessage(const QString& fileName)
{
    return QStringLiteral("'%1' notFound.").arg(fileName);
}

QString PaletteCommands::AlreadyOpenMessage(const QString& fileName)
{
    return QStringLiteral("'%1' is already open.").arg(fileName);
}

QString PaletteCommands::RevertOpenMessage(const QString& fileName)
{
    return AlreadyOpenMessage(fileName) + QStringLiteral("\r\n")
        + QStringLiteral("Do you want to revert to the last saved version?");
}

// True as soon as any palette holds a swatch. For example, three palettes where only the last has
// colours still count as a document with colours.
bool PaletteCommands::DocumentHasColors() const
{
    const PaletteCollection& list = m_host.PaletteGrid().PaletteList();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Count() > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------
// Reading

void PaletteCommands::ShowReadFailure(const PaletteFileResult& result)
{
    // A failure with no message is not reported at all; OpenPaletteFile fills in a message before
    // it gets here.
    if (!result.message.isEmpty())
        m_host.Prompts().message(QMessageBox::Warning, result.message, QMessageBox::Ok);
}

// Replace swaps in the whole collection and keeps the old file name, so OpenPaletteFile decides
// the name through MakeDocumentFile. Append records one "Import" step that Undo can take back. The
// Begin/EndUpdate pair makes the grid redraw once, after the document has changed.
void PaletteCommands::ApplyRead(PaletteCollection& read, bool replace)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    grid.BeginUpdate();
    if (replace) {
        // A collection without palettes becomes one empty palette: the document always keeps one.
        const QString fileName = document.FileName();
        document.Reset(read);
        document.SetFileName(fileName);
    } else {
        // Imported palettes are in no file yet: the collection has changed, and can go back.
        document.AppendPalettes(read, QCoreApplication::translate("PaletteCommands", "Import"));
    }
    grid.EndUpdate();
    // Rows are counted again after EndUpdate because the number and size of the palettes may have
    // changed.
    grid.RecountRows();
    m_host.UpdatePaletteStatus();
    // The view mode follows whichever palette is current after the read.
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
}

// The name is recorded in three places: the document, the recent-files list and the window
// caption.
void PaletteCommands::MakeDocumentFile(const QString& fileName)
{
    Document().SetFileName(fileName);
    m_host.PaletteSettings().recentFiles.Add(fileName);
    m_host.SetDocumentCaption(fileName);
}

// Returns true only when the read succeeds. Replace decides between swapping the document and
// appending to it, and MakeCurrent decides whether the file becomes the document's file. A missing
// file gives a "not found" warning, while an empty name does nothing except refresh the status.
bool PaletteCommands::OpenPaletteFile(const QString& fileName, bool replace, bool makeCurrent)
{
    bool ok = false;
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        PaletteCollection read;
        // The read collection takes the document's auto-caption setting first, so the readers
        // caption swatches the same way the document does.
        read.SetAutoCaption(m_host.PaletteGrid().PaletteList().AutoCaption());
        PaletteFileResult result;
        const QString ext = Extension(fileName);
        if (ext == u"kvfc") {
            result = ReadCollectionFile(read, fileName);
        } else if (ext == u"kvf") {
            result = ReadLegacyPalettes(read, fileName);
        } else if (ext == u"xml") {
            result = ReadXmlCollection(read, fileName);
        } else if (ext == u"cs") {
            // A Color Schemer file holds one palette, so it is read into a single new palette
            // added for it.
            result = ReadColorSchemer(*read.Add(QString(), true), fileName);
        } else if (IsImportedPaletteExtension(ext)) {
            result = ReadImportedPalette(read, fileName);
        } else {
            result.error = PaletteFileError::UnknownFormat;
        }
        // The readers leave a few refusals without words (an extension or a format number
        // they do not know); the user who chose the file still gets an answer.
        if (!result.Ok() && result.message.isEmpty())
            result.message = kUnsupportedFormatMessage;
        // The beep is independent of the message; a result can ask for one without the other.
        if (result.beep)
            QApplication::beep();
        ok = result.Ok();
        if (ok) {
            ApplyRead(read, replace);
            if (makeCurrent)
                MakeDocumentFile(fileName);
        } else if (result.error == PaletteFileError::Truncated && ext == u"kvfc" && replace) {
            OfferRecovery(fileName, result);
        } else {
            ShowReadFailure(result);
        }
    } else if (!fileName.isEmpty()) {
        m_host.Prompts().message(QMessageBox::Warning, NotFoundMessage(fileName), QMessageBox::Ok);
    }
    // The status is refreshed on every path, including failure and an empty name.
    m_host.UpdatePaletteStatus();
    return ok;
}

// RecoverCollectionFile returns the number of palettes it read whole; zero or less shows the
// original failure instead. On Yes, the current document is offered for saving, then replaced by
// what was recovered. The recovered document has no file name and is marked modified, so closing
// or replacing it asks to save. For example, 3 complete palettes gives the question "Recover 3
// complete palettes?".
void PaletteCommands::OfferRecovery(const QString& fileName, const PaletteFileResult& failure)
{
    PaletteCollection recovered;
    recovered.SetAutoCaption(m_host.PaletteGrid().PaletteList().AutoCaption());
    const int complete = RecoverCollectionFile(recovered, fileName);
    if (complete <= 0) {
        ShowReadFailure(failure);
        return;
    }
    // The file stays refused as the document; what was read whole opens as a new,
    // untitled document, so a later Save cannot cut the damaged file down to it.
    if (m_host.Prompts().message(QMessageBox::Warning, RecoverMessage(fileName, complete),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!SaveBeforeDiscarding())
        return;
    ApplyRead(recovered, true);
    Document().SetFileName(QString());
    m_host.SetDocumentCaption(QString());
    Document().SetModified(true);
}

// The run is begun lazily on first use, with the autosave folder as it is at that moment. Later
// calls, from reload and from each autosave, share the same run.
AutoSaveRun& PaletteCommands::AutoSaveRunOfThisStart()
{
    if (!m_autoSaveRunBegun) {
        m_autoSaveRun = BeginAutoSaveRun(m_host.PaletteSettings().folders.autoSaveFolder);
        m_autoSaveRunBegun = true;
    }
    return m_autoSaveRun;
}

bool PaletteCommands::ReloadAutoSave()
{
    PaletteCollection read;
    read.SetAutoCaption(m_host.PaletteGrid().PaletteList().AutoCaption());
    // ReadAutoSave may fall back to the backup, and reports which file it used in the fromBackup
    // and autoSaveUnreadable flags.
    const AutoSaveRead autosave = ReadAutoSave(read, AutoSaveRunOfThisStart());
    if (!autosave.result) {
        // Nothing to show at start: a missing autosave is a first run, an unreadable one
        // (and its backup) goes to the status bar.
        if (autosave.result.error != PaletteFileError::FileNotFound)
            m_host.ReportError(autosave.result.message.isEmpty() ? autosave.result.detail : autosave.result.message);
        m_host.UpdatePaletteStatus();
        return false;
    }
    ApplyRead(read, true);
    // The status line appears only when the backup was read because the main autosave could not
    // be.
    if (autosave.autoSaveUnreadable && autosave.fromBackup)
        m_host.ShowStatus(QCoreApplication::translate("PaletteCommands",
            "The palettes kept at the last exit could not be read; their backup was opened instead."));
    m_host.UpdatePaletteStatus();
    return true;
}

// Writes the whole collection, not just the current palette, into the autosave folder, as part of
// the run shared with ReloadAutoSave.
AutoSaveWrite PaletteCommands::AutoSave()
{
    AutoSaveRun& run = AutoSaveRunOfThisStart();
    return WriteAutoSave(m_host.PaletteGrid().PaletteList(), m_host.PaletteSettings().folders.autoSaveFolder, run);
}

// ---------------------------------------------------------------------------------
// Writing

bool PaletteCommands::SavePaletteFile(const QString& fileName, bool currentPaletteOnly)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    if (!IsWritableExtension(fileName)) {
        // Nothing is written; say so rather than let the user believe it was saved.
        m_host.Prompts().message(QMessageBox::Warning, kUnsupportedFormatMessage, QMessageBox::Ok);
        return false;
    }
    if (Extension(fileName) == u"xml" && !ConfirmXmlLosses(currentPaletteOnly))
        return false;
    // The data is written from a separate collection, so the document itself is never handed to
    // the writers.
    PaletteCollection out;
    if (currentPaletteOnly) {
        if (const Palette* current = grid.CurrentPalette())
            out.Add(QString(), true)->Assign(*current);
    } else {
        out.Assign(grid.PaletteList());
    }
    // Auto captions are written as the document shows them.
    out.SetOnAutoCaption(grid.PaletteList().OnAutoCaption());
    // ".kvfc" is written in the binary format kCollectionFormat; otherwise the file is XML stamped
    // with the generator version and the program name.
    const PaletteFileResult result = Extension(fileName) == u"kvfc"
        ? WriteCollectionFile(out, fileName, kCollectionFormat)
        : WriteXmlCollection(out, fileName, GeneratorVersion(), QStringLiteral("Korvel"));
    if (!result) {
        // The user asked for this save and may be about to discard the document: a line
        // in the status bar is too easy to miss.
        const QString message = result.message.isEmpty() ? result.detail : result.message;
        m_host.ReportError(message);
        // The detail is added only when it tells something the message does not. For example,
        // message "Cannot write" with detail "Disk full" shows "Cannot write\n\nDisk full".
        m_host.Prompts().message(QMessageBox::Warning,
            result.detail.isEmpty() || result.detail == message ? message
                                                                : message + QStringLiteral("\n\n") + result.detail,
            QMessageBox::Ok);
        return false;
    }
    if (!currentPaletteOnly)
        Document().SetModified(false);
    return true;
}

// A read-only name is offered under the collection format. "/p/old.kvf" becomes "/p/old.kvfc", and
// completeBaseName keeps any inner dots, so "a.b.cs" becomes "a.b.kvfc".
QString PaletteCommands::AskSaveFileName(const QString& fileName, const QString& folder, bool currentPaletteOnly)
{
    FileDialogRequest request;
    request.title = currentPaletteOnly ? kSaveCurrentPaletteTitle : kSaveCollectionTitle;
    request.filter = kSaveDialogFilter;
    request.defaultExt = kPaletteDefaultExt;
    request.folder = folder;
    request.fileName = fileName;
    // ".kvf" and ".cs" are only read; offer the same name in the collection format.
    if (!fileName.isEmpty() && !IsWritableExtension(fileName)) {
        const QFileInfo info(fileName);
        request.fileName = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".kvfc");
    }
    return m_host.Prompts().saveFileName(request);
}

// Returns false both when the dialog is cancelled and when the write fails, and callers treat the
// two the same way.
bool PaletteCommands::SavePaletteFileAs(const QString& fileName, const QString& folder, bool currentPaletteOnly)
{
    const QString chosen = AskSaveFileName(fileName, folder, currentPaletteOnly);
    if (chosen.isEmpty())
        return false;
    if (!SavePaletteFile(chosen, currentPaletteOnly))
        return false;
    // After Save As the document is the new file: later Saves, the caption and Reopen
    // follow it. Saving only the current palette writes a part and keeps the document's file.
    if (!currentPaletteOnly)
        MakeDocumentFile(chosen);
    return true;
}

// True means the caller may discard the document. A document that is unmodified, or that has no
// colours at all, passes without a question.
bool PaletteCommands::SaveBeforeDiscarding()
{
    // Any palette with colours counts, not only the current one: an empty palette in
    // front must not hide the changed ones behind it.
    if (!Document().IsModified() || !DocumentHasColors())
        return true;
    switch (m_host.Prompts().message(
        QMessageBox::Warning, kSaveChangesMessage, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A save that did not happen keeps the document.
        return SaveDocument();
    case QMessageBox::No: return true;
    // Cancel, and a box closed by other means (which the message callback maps to Cancel), keeps
    // the document.
    default: return false;
    }
}

// The items are joined with ", ", in the order ConfirmXmlLosses collects them.
QString PaletteCommands::XmlLossMessage(const QStringList& lost)
{
    return QStringLiteral("The XML format does not keep %1; save anyway?").arg(lost.join(QStringLiteral(", ")));
}

// Only a count of exactly 1 drops the plural "s".
QString PaletteCommands::RecoverMessage(const QString& fileName, int complete)
{
    return QStringLiteral("'%1' is damaged and cannot be opened as it is.\r\nRecover %2 complete palette%3?")
        .arg(fileName)
        .arg(complete)
        .arg(complete == 1 ? QString() : QStringLiteral("s"));
}

// Warn is a reference into the settings, so answering "do not show again" inside Confirm turns the
// question off for later saves. When only the current palette is saved, only that palette is
// scanned.
bool PaletteCommands::ConfirmXmlLosses(bool currentPaletteOnly)
{
    bool& warn = m_host.PaletteSettings().warnXmlLosses;
    if (!warn)
        return true;
    // Only what this document really holds is worth a question.
    const PaletteCollection& list = m_host.PaletteGrid().PaletteList();
    bool url = false, author = false, keywords = false, css = false, autoCaptions = false, views = false;
    for (int p = 0; p < list.Count(); ++p) {
        const Palette* palette = list.Items(p);
        if (currentPaletteOnly && palette != m_host.PaletteGrid().CurrentPalette())
            continue;
        url |= !palette->URL().isEmpty();
        author |= !palette->Author().isEmpty();
        keywords |= !palette->Keywords().isEmpty();
        // Any display mode other than 0 counts as a view mode that XML would lose.
        views |= palette->DisplayMode() != 0;
        for (int s = 0; s < palette->Count(); ++s) {
            css |= !palette->Colors(s)->CssClass().isEmpty();
            autoCaptions |= palette->Colors(s)->AutoCaption();
        }
    }
    QStringList lost;
    if (url)
        lost << QStringLiteral("URLs");
    if (author)
        lost << QStringLiteral("authors");
    if (keywords)
        lost << QStringLiteral("keywords");
    if (css)
        lost << QStringLiteral("CSS classes");
    if (autoCaptions)
        lost << QStringLiteral("automatic captions (they are written as fixed names)");
    if (views)
        lost << QStringLiteral("palette view modes");
    // When nothing would be lost, no question is asked.
    return lost.isEmpty() || Confirm(XmlLossMessage(lost), warn);
}

// ---------------------------------------------------------------------------------
// File commands

void PaletteCommands::FileNew()
{
    if (!SaveBeforeDiscarding())
        return;
    SwatchGrid& grid = m_host.PaletteGrid();
    grid.BeginUpdate();
    Document().ResetToNew();
    grid.EndUpdate();
    grid.RecountRows();
    m_host.SetDocumentCaption(QString());
    m_host.UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
}

// The folder is remembered even when the read fails, since it is updated after OpenPaletteFile
// whatever the result.
void PaletteCommands::FileOpen()
{
    if (!SaveBeforeDiscarding())
        return;
    FileDialogRequest request;
    request.title = kOpenDialogTitle;
    request.filter = kOpenDialogFilter;
    request.defaultExt = kPaletteDefaultExt;
    request.folder = m_host.PaletteSettings().folders.paletteFolder;
    const QString file = m_host.Prompts().openFileName(request);
    if (file.isEmpty())
        return;
    OpenPaletteFile(file, true, true);
    m_host.PaletteSettings().folders.paletteFolder = FolderOf(file);
}

void PaletteCommands::FileImport()
{
    FileDialogRequest request;
    request.title = kImportDialogTitle;
    request.filter = kImportDialogFilter;
    request.defaultExt = kPaletteDefaultExt;
    request.folder = m_host.PaletteSettings().folders.paletteFolder;
    const QString file = m_host.Prompts().openFileName(request);
    if (file.isEmpty())
        return;
    // The palettes join the document, which stays the document it was: Save must not
    // write the joined collection over the file they came from.
    OpenPaletteFile(file, false, false);
    m_host.PaletteSettings().folders.paletteFolder = FolderOf(file);
}

// Three cases, decided by exact comparison of the names. A different file is opened after the
// current document is offered for saving. The same file, when modified, is offered for revert. The
// same file, unmodified, only gets an "already open" notice.
void PaletteCommands::FileReopen(const QString& fileName)
{
    UserPrompts& prompts = m_host.Prompts();
    if (!QFileInfo::exists(fileName)) {
        prompts.message(QMessageBox::Warning, NotFoundMessage(fileName), QMessageBox::Ok);
        return;
    }
    if (fileName != Document().FileName()) {
        if (!SaveBeforeDiscarding())
            return;
        OpenPaletteFile(fileName, true, true);
        return;
    }
    if (Document().IsModified()) {
        if (prompts.message(QMessageBox::Warning, RevertOpenMessage(fileName), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            OpenPaletteFile(fileName, true, true);
    } else {
        prompts.message(QMessageBox::Information, AlreadyOpenMessage(fileName), QMessageBox::Ok);
    }
}

// Does nothing for an untitled document. Unsaved work is not offered for saving, because throwing
// it away is the purpose of Revert.
void PaletteCommands::FileRevert()
{
    if (Document().FileName().isEmpty())
        return;
    if (!QFileInfo::exists(Document().FileName())) {
        m_host.Prompts().message(QMessageBox::Warning, NotFoundMessage(Document().FileName()), QMessageBox::Ok);
        return;
    }
    if (m_host.Prompts().message(QMessageBox::Warning, kRevertMessage, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        OpenPaletteFile(Document().FileName(), true, true);
}

// An untitled document goes to Save As with an empty name, starting in the palette folder.
bool PaletteCommands::SaveDocument()
{
    // A file of a kind the program only reads (".kvf", ".cs") is saved under a new name.
    if (!Document().FileName().isEmpty() && IsWritableExtension(Document().FileName()))
        return SavePaletteFile(Document().FileName(), false);
    return SavePaletteFileAs(Document().FileName(), m_host.PaletteSettings().folders.paletteFolder, false);
}

void PaletteCommands::FileSave()
{
    SaveDocument();
}

void PaletteCommands::FileSaveAs()
{
    SavePaletteFileAs(Document().FileName(), m_host.PaletteSettings().folders.paletteFolder, false);
}

void PaletteCommands::FileSaveCurrentPaletteAs()
{
    SavePaletteFileAs(Document().FileName(), m_host.PaletteSettings().folders.paletteFolder, true);
}

// ---------------------------------------------------------------------------------
// Enabling rules

// By the rule of SaveBeforeDiscarding: what that would offer to save, Save can save,
// whichever palette is current.
bool PaletteCommands::CanSave() const
{
    return Document().IsModified();
}

// Save As stays available for an unmodified document that has colours, so an opened file can be
// written under another name.
bool PaletteCommands::CanSaveAs() const
{
    return Document().IsModified() || DocumentHasColors();
}

// Revert needs both a file to go back to and changes to throw away.
bool PaletteCommands::CanRevert() const
{
    return !Document().FileName().isEmpty() && Document().IsModified();
}

// Returns nullopt for commands this class does not decide, leaving them to the caller. The swatch
// commands need the popup swatch index to lie within the grid's count.
std::optional<bool> PaletteCommands::CommandEnabled(CommandId id) const
{
    using C = CommandId;
    SwatchGrid& grid = m_host.PaletteGrid();
    const bool hasSwatches = grid.Count() > 0;
    // Duplicate and Delete are enabled only when the document holds at least two palettes.
    const bool severalPalettes = grid.PaletteList().Count() >= 2;
    const bool onSwatch = grid.PopupSwatchIndex() >= 0 && grid.PopupSwatchIndex() < grid.Count();
    switch (id) {
    case C::atnFileNew:
    case C::atnFileNewPalette:
    case C::atnFileOpen:
    case C::atnFileImport:
    case C::atnPaletteAdd:
    case C::atnPaletteInfo:
    case C::atnPalettePrev:
    case C::atnPaletteNext:
    case C::atnPaletteList:
    case C::atnPaletteCompactList:
    case C::atnPaletteThn:
    case C::atnPaletteShowToolbar: return true;
    case C::atnFileRevert: return CanRevert();
    case C::atnFileSave: return CanSave();
    case C::atnFileSaveAs:
    case C::atnFileSaveCurrentPalette: return CanSaveAs();
    case C::atnDuplicatePalette:
    case C::atnPaletteDelete: return severalPalettes;
    case C::atnPaletteSortHue:
    case C::atnPaletteSortSat:
    case C::atnPaletteSortBrt:
    case C::atnPaletteSnapToWebsafe:
    case C::atnPaletteSnapToWebSmart:
    case C::atnPaletteRemoveSimilar:
    case C::atnPaletteClear: return hasSwatches;
    case C::atnPaletteRemoveDupes: return grid.HasDuplicates();
    case C::atnPaletteClearFromCurrent:
    case C::atnPaletteDeleteSwatch:
    case C::atnPaletteCopySwatch:
    case C::atnPaletteSwatchInfo: return onSwatch;
    default: return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------
// Palette operations

bool PaletteCommands::Confirm(const QString& text, bool& warn)
{
    if (!warn)
        return true;
    bool doNotShowAgain = false;
    const int answer = m_host.Prompts().confirm(text, mdkYesNo, doNotShowAgain);
    if (doNotShowAgain)
        warn = false;
    return answer == mrYes;
}

// Returns nullopt on Cancel. The dialog title is "Add Color Palette" both when adding and when
// duplicating.
std::optional<PaletteCommands::PaletteInfo> PaletteCommands::AskPaletteInfo(const QString& offered)
{
    PaletteDialog dialog(m_host.DialogParent());
    dialog.setWindowTitle(kAddPaletteCaption);
    dialog.SetTitle(offered);
    if (m_host.Prompts().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return PaletteInfo {dialog.Title(), dialog.Description(), dialog.URL(), dialog.Author(), dialog.Keywords()};
}

// The title is copied as typed; only the description, author and keywords are trimmed.
void PaletteCommands::PaletteInfo::ApplyTo(PaletteInfoValue& info) const
{
    // Trimmed as the palette trims them, so the recorded value is what the palette holds.
    info.title = title;
    info.description = description.trimmed();
    info.url = url;
    info.author = author.trimmed();
    info.keywords = keywords.trimmed();
}

// Called after palettes are added or removed: the rows are counted again, the grid is repainted,
// and the view mode follows the palette that is now current.
void PaletteCommands::PaletteSetChanged()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    grid.RecountRows();
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
}

void PaletteCommands::AddPalette()
{
    PaletteDocument& document = Document();
    // The offered title is based on the current palette count.
    const std::optional<PaletteInfo> info = AskPaletteInfo(NewPaletteTitle(document.PaletteCount()));
    if (!info)
        return;
    // Everything typed into the dialog belongs to the new palette, not only its title.
    PaletteValue value;
    value.info.autoCaption = document.Collection().AutoCaption();
    info->ApplyTo(value.info);
    // The new palette goes at the end of the collection, under the "Add Palette" undo label.
    document.InsertPalette(document.PaletteCount(), value, true, QCoreApplication::translate("PaletteCommands", "Add Palette"));
    PaletteSetChanged();
}

// The source's id is taken before the dialog opens and the document is held while it runs. The
// source is then found again by that id, and nothing is added if it has gone.
void PaletteCommands::DuplicatePalette()
{
    PaletteDocument& document = Document();
    const Palette* source = document.CurrentPalette();
    if (!source)
        return;
    const std::uint64_t sourceId = source->id;
    std::optional<PaletteInfo> info;
    {
        const DocumentHold hold(document);
        info = AskPaletteInfo(DuplicatePaletteTitle(source->Title()));
    }
    // The dialog ran the event loop: the source is looked up again.
    source = document.PaletteById(sourceId);
    if (!info || !source)
        return;
    // The copy starts from the source's full value. The other fields typed into the dialog replace
    // the source's only if at least one of them is non-empty, while the title always comes from
    // the dialog.
    PaletteValue copy = PaletteValue::Of(*source);
    const QString title = info->title;
    copy.info.title = title;
    // The copy keeps the source's details unless the dialog was given new ones.
    if (!info->description.isEmpty() || !info->url.isEmpty() || !info->author.isEmpty() || !info->keywords.isEmpty())
        info->ApplyTo(copy.info);
    copy.info.title = title;
    document.InsertPalette(
        document.PaletteCount(), copy, true, QCoreApplication::translate("PaletteCommands", "Duplicate Palette"));
    PaletteSetChanged();
}

// The question and its setting are shared with Clear Palette. With a single palette the question
// is asked only when the warning is on and the palette has swatches; with several, Confirm asks
// unless the warning is off.
void PaletteCommands::DeletePalette()
{
    PaletteDocument& document = Document();
    const Palette* current = document.CurrentPalette();
    if (!current)
        return;
    // The question runs the event loop, where another copy's collection may arrive; the
    // palette the user was asked about is found again by its id, never by a kept pointer.
    const std::uint64_t id = current->id;
    const bool onlyPalette = document.PaletteCount() < 2;
    bool& warn = m_host.PaletteSettings().warnClearPalette;
    {
        const DocumentHold hold(document);
        const bool ask = onlyPalette ? warn && current->Count() > 0 : true;
        if (ask && !Confirm(kDeletePaletteMessage, warn))
            return;
    }
    // The index is found again by id because the collection may have changed while the question
    // was open.
    const int index = document.IndexOfId(id);
    if (index < 0)
        return;
    const QString text = QCoreApplication::translate("PaletteCommands", "Delete Palette");
    // The count is checked again after the question rather than reusing onlyPalette.
    if (document.PaletteCount() < 2) {
        // The document keeps one palette: the last one is emptied and renamed instead.
        m_host.PaletteGrid().BeginUpdate();
        document.Edit(index, text, [](Palette& palette) {
            palette.SetTitle(QStringLiteral("Palette 1"));
            palette.SetDescription(QString());
            palette.SetURL(QString());
            palette.SetAuthor(QString());
            palette.Clear();
        });
        m_host.PaletteGrid().EndUpdate();
    } else {
        document.DeletePalette(index, text);
    }
    PaletteSetChanged();
}

void PaletteCommands::EditPaletteInfo()
{
    PaletteDocument& document = Document();
    const Palette* palette = document.CurrentPalette();
    if (!palette)
        return;
    const std::uint64_t id = palette->id;
    PaletteDialog dialog(m_host.DialogParent());
    dialog.setWindowTitle(kPaletteInfoCaption);
    dialog.SetTitle(palette->Title());
    dialog.SetDescription(palette->Description());
    dialog.SetURL(palette->URL());
    dialog.SetAuthor(palette->Author());
    dialog.SetKeywords(palette->Keywords());
    {
        const DocumentHold hold(document);
        if (m_host.Prompts().exec(dialog) != QDialog::Accepted)
            return;
    }
    // Nothing typed differs from what the palette holds: Edit records no step.
    document.EditById(id, QCoreApplication::translate("PaletteCommands", "Palette Information"), [&dialog](Palette& p) {
        p.SetTitle(dialog.Title());
        p.SetDescription(dialog.Description());
        p.SetURL(dialog.URL());
        p.SetAuthor(dialog.Author());
        p.SetKeywords(dialog.Keywords());
    });
    m_host.UpdatePaletteStatus();
}

// Kind 0 sorts by hue, 1 by saturation and 2 by brightness; any other value sorts nothing but
// still repaints. QT_TRANSLATE_NOOP only marks the labels for translation, and they are translated
// when used.
void PaletteCommands::SortPalette(int kind)
{
    static const char* const kSortNames[] = {
        QT_TRANSLATE_NOOP("PaletteCommands", "Sort by Hue"),
        QT_TRANSLATE_NOOP("PaletteCommands", "Sort by Saturation"),
        QT_TRANSLATE_NOOP("PaletteCommands", "Sort by Brightness"),
    };
    PaletteDocument& document = Document();
    if (kind >= 0 && kind <= 2)
        document.Sort(document.CurrentIndex(), kind, QCoreApplication::translate("PaletteCommands", kSortNames[kind]));
    m_host.PaletteGrid().Invalidate();
}

// Goes through Edit so the snap becomes one undo step. The leading :: reaches the free function
// that this member's name hides.
void PaletteCommands::SnapToWebSafe()
{
    PaletteDocument& document = Document();
    document.Edit(document.CurrentIndex(), QCoreApplication::translate("PaletteCommands", "Snap to Web-Safe"),
        [](Palette& palette) { ::SnapToWebSafe(palette); });
    m_host.PaletteGrid().Invalidate();
}

void PaletteCommands::SnapToWebSmart()
{
    PaletteDocument& document = Document();
    document.Edit(document.CurrentIndex(), QCoreApplication::translate("PaletteCommands", "Snap to Web-Smart"),
        [](Palette& palette) { ::SnapToWebSmart(palette); });
    m_host.PaletteGrid().Invalidate();
}

// The number removed is the difference in grid count. For example, 12 swatches before and 9 after
// reports 3.
void PaletteCommands::RemoveDuplicates()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    const int before = grid.Count();
    grid.RemoveDuplicates();
    const int removed = before - grid.Count();
    m_host.UpdatePaletteStatus();
    // It acts without asking, so it says what it did; Undo is a keystroke away.
    m_host.ShowStatus(removed > 0
            ? QCoreApplication::translate("PaletteCommands", "Removed %n duplicate swatch(es). Undo with Ctrl+Z.",
                  nullptr, removed)
            : QCoreApplication::translate("PaletteCommands", "No duplicate swatches."));
}

// Does nothing for a missing or empty palette. The hold covers the whole Edit, which includes the
// modal dialog, and the preview callback recounts and repaints the grid while the palette changes
// under it.
void PaletteCommands::RemoveSimilar()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    const Palette* current = document.CurrentPalette();
    if (!current || current->Count() == 0)
        return;
    // The dialog previews in the palette itself; held, the document takes no other copy's
    // collection meanwhile, and what OK leaves behind is recorded as one step (Cancel puts
    // the palette back, which records nothing).
    const DocumentHold hold(document);
    document.Edit(
        document.CurrentIndex(), QCoreApplication::translate("PaletteCommands", "Remove Similar Colors"),
        [&](Palette& palette) {
            bool previewModified = false;
            RemoveSimilarDialog dialog(
                palette, previewModified,
                [&grid] {
                    grid.RecountRows();
                    grid.Invalidate();
                },
                m_host.DialogParent());
            m_host.Prompts().exec(dialog);
        });
    grid.RecountRows();
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

// Asks only when the warning is on and the palette has swatches. The palette is then reached by
// its id, in case the question let the collection change.
void PaletteCommands::ClearPalette()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    const Palette* palette = document.CurrentPalette();
    if (!palette)
        return;
    const std::uint64_t id = palette->id;
    bool& warn = m_host.PaletteSettings().warnClearPalette;
    if (warn && palette->Count() > 0) {
        const DocumentHold hold(document);
        if (!Confirm(kClearPaletteMessage, warn))
            return;
    }
    grid.BeginUpdate();
    // Description, URL and author are set empty and the swatches cleared; the title is not set
    // here.
    document.EditById(id, QCoreApplication::translate("PaletteCommands", "Clear Palette"), [](Palette& p) {
        p.SetDescription(QString());
        p.SetURL(QString());
        p.SetAuthor(QString());
        p.Clear();
    });
    grid.EndUpdate();
    grid.RecountRows();
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

// Index is the swatch under the popup menu. Count - index - 1 swatches follow it: with 10 swatches
// and index 7, the question names 2 more.
void PaletteCommands::ClearFromCurrentColor()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    const Palette* palette = document.CurrentPalette();
    const int index = grid.PopupSwatchIndex();
    if (!palette || index < 0 || index >= palette->Count())
        return;
    const std::uint64_t id = palette->id;
    const int count = palette->Count();
    {
        // The question names what goes, since it is more than the swatch under the pointer.
        const DocumentHold hold(document);
        // This question uses the warnClearPalette setting too.
        if (!Confirm(ClearFromCurrentQuestion(palette->Colors(index)->Caption(), count - index - 1),
                m_host.PaletteSettings().warnClearPalette))
            return;
    }
    palette = document.PaletteById(id);
    // Nothing is cleared if the palette has gone or its swatch count changed during the question,
    // since the index might then name another swatch.
    if (!palette || palette->Count() != count)
        return;
    grid.BeginUpdate();
    document.EditById(id, QCoreApplication::translate("PaletteCommands", "Clear From Current Color"),
        [index](Palette& p) { ClearFromIndex(p, index); });
    grid.EndUpdate();
    grid.RecountRows();
    m_host.UpdatePaletteStatus();
}

// With the warning off the swatch is deleted at once. With it on, the delete happens only if the
// same palette is still current with the same swatch count once the question closes.
void PaletteCommands::DeleteSwatch(int index)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    if (index < 0 || index >= grid.Count())
        return;
    bool& warn = m_host.PaletteSettings().warnDeleteSwatch;
    if (warn) {
        // An index inside the grid's count is taken to mean that a current palette exists.
        const std::uint64_t id = grid.CurrentPalette()->id;
        const int count = grid.Count();
        {
            const DocumentHold hold(Document());
            if (!Confirm(kDeleteSwatchMessage, warn))
                return;
        }
        // The swatch asked about is still where it was only if its palette is.
        if (!grid.CurrentPalette() || grid.CurrentPalette()->id != id || grid.Count() != count)
            return;
    }
    grid.DeleteSwatch(index);
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

// SwatchAt gives null for an index with no swatch, and then nothing is copied.
void PaletteCommands::CopySwatch(int index)
{
    if (const Swatch* swatch = m_host.PaletteGrid().SwatchAt(index))
        m_host.CopySwatch(swatch->Color());
}

// The dialog's values are copied out inside the block, before the dialog is destroyed. The caption
// is written only when the dialog reports the name as changed; the CSS class, colour and
// description are always written.
void PaletteCommands::EditSwatchInfo(int index, bool fromMenu)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    const Swatch* swatch = grid.SwatchAt(index);
    if (!swatch)
        return;
    const std::uint64_t paletteId = grid.CurrentPalette()->id;
    int result = QDialog::Rejected;
    QString name, css, description;
    bool nameChanged = false;
    Rgb color = swatch->Color();
    {
        SwatchDialog dialog(m_host.DialogParent());
        dialog.SetSwatchName(swatch->Caption());
        dialog.SetCssClass(swatch->CssClass());
        dialog.SetSwatchColor(swatch->Color());
        dialog.SetDescription(swatch->Description());
        m_host.PrepareSwatchDialog(dialog);
        const DocumentHold hold(document);
        result = m_host.Prompts().exec(dialog);
        nameChanged = dialog.NameChanged();
        name = dialog.SwatchName();
        css = dialog.CssClass();
        description = dialog.Description();
        color = dialog.SwatchColor();
    }
    // The press that closed the dialog must not reach the grid as a new press.
    grid.MarkSwatchDialogClosed();
    if (result != QDialog::Accepted)
        return;
    // The dialog may have run for a while; the palette and the swatch are looked up again.
    // Both ways of opening the dialog count every edit as a change: a recoloured swatch is
    // as much unsaved work as a renamed one.
    Q_UNUSED(fromMenu);
    document.EditById(paletteId, QCoreApplication::translate("PaletteCommands", "Swatch Information"),
        [&](Palette& palette) {
            // The index is checked again against the palette found by its id, since that palette
            // may have shrunk while the dialog was open.
            if (index < 0 || index >= palette.Count())
                return;
            Swatch* target = palette.Colors(index);
            if (nameChanged)
                target->SetCaption(name);
            target->SetCssClass(css);
            target->SetColor(color);
            target->SetDescription(description);
        });
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::PreviousPalette()
{
    m_host.PaletteGrid().PreviousPalette();
}

void PaletteCommands::NextPalette()
{
    m_host.PaletteGrid().NextPalette();
}

// Mode 0 adds the one colour parsed from the clip name, and adds nothing when the name does not
// parse or carries no colour. Every other mode hands the page, clip, source palette and mode to
// AddPageColorsToPalette as one "Add to Palette" step. Both need a current palette, and both end
// by focusing the last swatch.
void PaletteCommands::AddPageColors(Page& page, const QString& clipName, Palette* source, int mode)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteDocument& document = Document();
    if (!document.CurrentPalette())
        return;
    grid.BeginUpdate();
    if (mode == 0) {
        const ParsedClipName clip = ParseClipName(clipName);
        if (clip.kind != ckUnknown && clip.color != kNoClipColor)
            grid.AddColor(clip.color, true);
    } else {
        document.Edit(document.CurrentIndex(), QCoreApplication::translate("PaletteCommands", "Add to Palette"),
            [&](Palette& dest) { AddPageColorsToPalette(page, clipName, source, mode, dest); });
    }
    grid.EndUpdate();
    grid.RecountRows();
    grid.Invalidate();
    grid.FocusLast();
    m_host.UpdatePaletteStatus();
}
