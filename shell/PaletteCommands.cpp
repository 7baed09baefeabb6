#include "shell/PaletteCommands.h"

#include "output/PaletteDialog.h"
#include "output/SwatchDialog.h"
#include "palette/PaletteImport.h"
#include "palette/PaletteOps.h"
#include "palette/Palette.h"
#include "pickers/MessageBox.h"
#include "shell/SwatchGrid.h"
#include "shell/RemoveSimilarDialog.h"
#include "shell/base/AutoSave.h"
#include "shell/base/Folders.h"
#include "shell/base/KorvelSettings.h"
#include "shell/base/Version.h"
#include "workarea/ClipNames.h"
#include "workarea/Page.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

const QString kOpenDialogTitle = QStringLiteral("Open");
const QString kOpenDialogFilter
    = QStringLiteral("所有支持文件类型|*.kvfc;*.kvf;*.cs;*.xml|Korvel 文件 (*.kvf)|*.kvf|Xml 文件 "
                     "(*.xml)|*.xml|颜色方案文件(*.CS)|*.cs|所有文件 "
                     "(*.*)|*.*");
const QString kImportDialogTitle = QStringLiteral("Import");
const QString kImportDialogFilter
    = QStringLiteral("All supported file types|*.kvfc;*.kvf;*.cs;*.xml|Korvel Files (*.kvf)|*.kvf|Xml Files "
                     "(*.xml)|*.xml|Color Schemer Files(*.CS)|*.cs|All Files (*.*)|*.*");
const QString kSaveCollectionTitle = QStringLiteral("Save Palette Collection As");
const QString kSaveCurrentPaletteTitle = QStringLiteral("Save Current Palette As");
const QString kSaveDialogFilter
    = QStringLiteral("Korvel Files (*.kvfc)|*.kvfc|Xml Files (*.xml)|*.xml|All Files (*.*)|*.*");
const QString kPaletteDefaultExt = QStringLiteral("kvfc");

const QString PaletteCommands::kSaveChangesMessage = QStringLiteral("Palette has changed. Save?");
const QString PaletteCommands::kRevertMessage
    = QStringLiteral("Do you want to revert to the last saved version of this document?");
const QString PaletteCommands::kUnsupportedFormatMessage = QStringLiteral("Unsupported file format");
const QString PaletteCommands::kClearPaletteMessage = QStringLiteral("Do you want to clear the current palette?");
const QString PaletteCommands::kClearFromCurrentMessage = QStringLiteral("Do you want to clear from current color?");
const QString PaletteCommands::kDeleteSwatchMessage = QStringLiteral("Do you want to Delete the current swatch?");
const QString PaletteCommands::kDeletePaletteMessage = QStringLiteral("Do you want to Delete the current palette?");
const QString PaletteCommands::kPaletteInfoCaption = QStringLiteral("Color Palette");
const QString PaletteCommands::kAddPaletteCaption = QStringLiteral("Add Color Palette");

namespace {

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
    const ProgramVersion v = RunningVersion();
    return QStringLiteral("%1.%2%3").arg(v.major).arg(v.minor).arg(v.release);
}

QString FolderOf(const QString& fileName)
{
    return IncludeTrailingSlash(QFileInfo(fileName).absolutePath());
}

// Message boxes show the program's "\r\n" as a line break.
QString DisplayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.folder, QtFileFilter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExt);
    // A bare name gets the extension of the file type chosen in the dialog, so "Xml Files"
    // writes XML and not a binary collection under another name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
        dialog.setDefaultSuffix(SuffixOfFilter(filter, request.defaultExt));
    });
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString SuffixOfFilter(const QString& qtFilter, const QString& fallback)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = firstPattern.match(qtFilter);
    return m.hasMatch() ? m.captured(1).toLower() : fallback;
}

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    static const QRegularExpression trailingPatterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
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
            QMessageBox box(icon, QStringLiteral("Korvel"), DisplayText(text), buttons, parent);
            box.exec();
            const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
            // Closing the box with Escape or the title bar answers its escape button.
            return pressed == QMessageBox::NoButton ? QMessageBox::Cancel : pressed;
        };
    if (!confirm)
        confirm = [parent](const QString& html, int kind, bool& doNotShowAgain) {
            return MessageBox::Execute(parent, html, kind, &doNotShowAgain);
        };
    if (!exec)
        exec = [](QDialog& dialog) { return dialog.exec(); };
}

PaletteCommands::PaletteCommands(IPaletteHost& host)
    : m_host(host)
{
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
    if (!result.message.isEmpty())
        m_host.Prompts().message(QMessageBox::Warning, result.message, QMessageBox::Ok);
}

void PaletteCommands::ApplyRead(PaletteCollection& read, bool replace)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteCollection& document = grid.PaletteList();
    grid.BeginUpdate();
    if (replace) {
        if (read.Count() > 0) {
            document.Assign(read);
            if (!document.Current())
                document.SetItemIndex(0);
        } else {
            // A collection without palettes: the document always keeps one.
            grid.NewCollection();
        }
    } else {
        for (int i = 0; i < read.Count(); ++i)
            document.Add(QString(), true)->Assign(*read.Items(i));
    }
    grid.EndUpdate();
    // Appended palettes are in no file yet: the collection has changed.
    grid.SetModified(!replace && read.Count() > 0);
    grid.RecountRows();
    m_host.UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
}

void PaletteCommands::MakeDocumentFile(const QString& fileName)
{
    m_currentFileName = fileName;
    m_host.PaletteSettings().recentFiles.Add(fileName);
    m_host.SetDocumentCaption(fileName);
}

bool PaletteCommands::OpenPaletteFile(const QString& fileName, bool replace, bool makeCurrent)
{
    bool ok = false;
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        PaletteCollection read;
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
    m_host.UpdatePaletteStatus();
    return ok;
}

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
    m_currentFileName.clear();
    m_host.SetDocumentCaption(QString());
    m_host.PaletteGrid().SetModified(true);
    m_host.NotifyPaletteChanged();
}

bool PaletteCommands::ReloadAutoSave()
{
    const QString folder = m_host.PaletteSettings().folders.autoSaveFolder;
    PaletteCollection read;
    read.SetAutoCaption(m_host.PaletteGrid().PaletteList().AutoCaption());
    const AutoSaveRead autosave = ReadAutoSave(read, folder);
    if (!autosave.result) {
        // Nothing to show at start: a missing autosave is a first run, an unreadable one
        // (and its backup) goes to the status bar.
        if (autosave.result.error != PaletteFileError::FileNotFound)
            m_host.ReportError(autosave.result.message.isEmpty() ? autosave.result.detail : autosave.result.message);
        m_host.UpdatePaletteStatus();
        return false;
    }
    ApplyRead(read, true);
    m_host.UpdatePaletteStatus();
    return true;
}

PaletteFileResult PaletteCommands::AutoSave()
{
    return WriteAutoSave(m_host.PaletteGrid().PaletteList(), m_host.PaletteSettings().folders.autoSaveFolder);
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
    PaletteCollection out;
    if (currentPaletteOnly) {
        if (const Palette* current = grid.CurrentPalette())
            out.Add(QString(), true)->Assign(*current);
    } else {
        out.Assign(grid.PaletteList());
    }
    // Auto captions are written as the document shows them.
    out.SetOnAutoCaption(grid.PaletteList().OnAutoCaption());
    const PaletteFileResult result = Extension(fileName) == u"kvfc"
        ? WriteCollectionFile(out, fileName, kCollectionFormat)
        : WriteXmlCollection(out, fileName, GeneratorVersion(), QStringLiteral("Korvel"));
    if (!result) {
        // The user asked for this save and may be about to discard the document: a line
        // in the status bar is too easy to miss.
        const QString message = result.message.isEmpty() ? result.detail : result.message;
        m_host.ReportError(message);
        m_host.Prompts().message(QMessageBox::Warning,
            result.detail.isEmpty() || result.detail == message ? message
                                                                : message + QStringLiteral("\n\n") + result.detail,
            QMessageBox::Ok);
        return false;
    }
    if (!currentPaletteOnly)
        grid.SetModified(false);
    return true;
}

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

bool PaletteCommands::SaveBeforeDiscarding()
{
    // Any palette with colours counts, not only the current one: an empty palette in
    // front must not hide the changed ones behind it.
    if (!m_host.PaletteGrid().Modified() || !DocumentHasColors())
        return true;
    switch (m_host.Prompts().message(
        QMessageBox::Warning, kSaveChangesMessage, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A save that did not happen keeps the document.
        return SaveDocument();
    case QMessageBox::No: return true;
    default: return false;
    }
}

QString PaletteCommands::XmlLossMessage(const QStringList& lost)
{
    return QStringLiteral("The XML format does not keep %1; save anyway?").arg(lost.join(QStringLiteral(", ")));
}

QString PaletteCommands::RecoverMessage(const QString& fileName, int complete)
{
    return QStringLiteral("'%1' is damaged and cannot be opened as it is.\r\nRecover %2 complete palette%3?")
        .arg(fileName)
        .arg(complete)
        .arg(complete == 1 ? QString() : QStringLiteral("s"));
}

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
    return lost.isEmpty() || Confirm(XmlLossMessage(lost), warn);
}

// ---------------------------------------------------------------------------------
// File commands

void PaletteCommands::FileNew()
{
    if (!SaveBeforeDiscarding())
        return;
    SwatchGrid& grid = m_host.PaletteGrid();
    grid.NewCollection();
    grid.SetModified(false);
    m_currentFileName.clear();
    m_host.SetDocumentCaption(QString());
    m_host.UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
    m_host.NotifyPaletteChanged();
}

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

void PaletteCommands::FileReopen(const QString& fileName)
{
    UserPrompts& prompts = m_host.Prompts();
    if (!QFileInfo::exists(fileName)) {
        prompts.message(QMessageBox::Warning, NotFoundMessage(fileName), QMessageBox::Ok);
        return;
    }
    if (fileName != m_currentFileName) {
        if (!SaveBeforeDiscarding())
            return;
        OpenPaletteFile(fileName, true, true);
        return;
    }
    if (m_host.PaletteGrid().Modified()) {
        if (prompts.message(QMessageBox::Warning, RevertOpenMessage(fileName), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            OpenPaletteFile(fileName, true, true);
    } else {
        prompts.message(QMessageBox::Information, AlreadyOpenMessage(fileName), QMessageBox::Ok);
    }
}

void PaletteCommands::FileRevert()
{
    if (m_currentFileName.isEmpty())
        return;
    if (!QFileInfo::exists(m_currentFileName)) {
        m_host.Prompts().message(QMessageBox::Warning, NotFoundMessage(m_currentFileName), QMessageBox::Ok);
        return;
    }
    if (m_host.Prompts().message(QMessageBox::Warning, kRevertMessage, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        OpenPaletteFile(m_currentFileName, true, true);
}

bool PaletteCommands::SaveDocument()
{
    // A file of a kind the program only reads (".kvf", ".cs") is saved under a new name.
    if (!m_currentFileName.isEmpty() && IsWritableExtension(m_currentFileName))
        return SavePaletteFile(m_currentFileName, false);
    return SavePaletteFileAs(m_currentFileName, m_host.PaletteSettings().folders.paletteFolder, false);
}

void PaletteCommands::FileSave()
{
    SaveDocument();
}

void PaletteCommands::FileSaveAs()
{
    SavePaletteFileAs(m_currentFileName, m_host.PaletteSettings().folders.paletteFolder, false);
}

void PaletteCommands::FileSaveCurrentPaletteAs()
{
    SavePaletteFileAs(m_currentFileName, m_host.PaletteSettings().folders.paletteFolder, true);
}

// ---------------------------------------------------------------------------------
// Enabling rules

// By the rule of SaveBeforeDiscarding: what that would offer to save, Save can save,
// whichever palette is current.
bool PaletteCommands::CanSave() const
{
    return m_host.PaletteGrid().Modified();
}

bool PaletteCommands::CanSaveAs() const
{
    return m_host.PaletteGrid().Modified() || DocumentHasColors();
}

bool PaletteCommands::CanRevert() const
{
    return !m_currentFileName.isEmpty() && m_host.PaletteGrid().Modified();
}

std::optional<bool> PaletteCommands::CommandEnabled(CommandId id) const
{
    using C = CommandId;
    SwatchGrid& grid = m_host.PaletteGrid();
    const bool hasSwatches = grid.Count() > 0;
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

std::optional<PaletteCommands::PaletteInfo> PaletteCommands::AskPaletteInfo(const QString& offered)
{
    PaletteDialog dialog(m_host.DialogParent());
    dialog.setWindowTitle(kAddPaletteCaption);
    dialog.SetTitle(offered);
    if (m_host.Prompts().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return PaletteInfo {dialog.Title(), dialog.Description(), dialog.URL(), dialog.Author(), dialog.Keywords()};
}

void PaletteCommands::PaletteInfo::ApplyTo(Palette& palette, bool withTitle) const
{
    if (withTitle)
        palette.SetTitle(title);
    palette.SetDescription(description);
    palette.SetURL(url);
    palette.SetAuthor(author);
    palette.SetKeywords(keywords);
}

void PaletteCommands::PaletteSetChanged()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    grid.RecountRows();
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        m_host.SetPaletteViewMode(current->DisplayMode());
    m_host.NotifyPaletteChanged();
}

void PaletteCommands::AddPalette()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    const std::optional<PaletteInfo> info = AskPaletteInfo(NewPaletteTitle(grid.PaletteList().Count()));
    if (!info)
        return;
    // Everything typed into the dialog belongs to the new palette, not only its title.
    info->ApplyTo(*grid.AddPalette(info->title, true), false);
    grid.SetModified(true);
    PaletteSetChanged();
}

void PaletteCommands::DuplicatePalette()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    const Palette* source = grid.CurrentPalette();
    if (!source)
        return;
    const std::optional<PaletteInfo> info = AskPaletteInfo(DuplicatePaletteTitle(source->Title()));
    if (!info)
        return;
    const int sourceIndex = grid.PaletteList().ItemIndex();
    Palette* copy = grid.AddPalette(info->title, true);
    copy->Assign(*grid.PaletteList().Items(sourceIndex));
    copy->SetTitle(info->title);
    // The copy keeps the source's details unless the dialog was given new ones.
    if (!info->description.isEmpty() || !info->url.isEmpty() || !info->author.isEmpty() || !info->keywords.isEmpty())
        info->ApplyTo(*copy, false);
    grid.SetModified(true);
    PaletteSetChanged();
}

void PaletteCommands::DeletePalette()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    PaletteCollection& list = grid.PaletteList();
    Palette* current = grid.CurrentPalette();
    if (!current)
        return;
    bool& warn = m_host.PaletteSettings().warnClearPalette;
    if (list.Count() < 2) {
        // The document keeps one palette: the last one is emptied and renamed instead.
        bool ask = warn && current->Count() > 0;
        if (ask && !Confirm(kDeletePaletteMessage, warn))
            return;
        current->SetTitle(QStringLiteral("Palette 1"));
        current->SetDescription(QString());
        current->SetURL(QString());
        current->SetAuthor(QString());
        grid.ClearCurrentPalette();
    } else {
        if (!Confirm(kDeletePaletteMessage, warn))
            return;
        list.Delete(list.ItemIndex());
    }
    grid.SetModified(true);
    PaletteSetChanged();
}

void PaletteCommands::EditPaletteInfo()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Palette* palette = grid.CurrentPalette();
    if (!palette)
        return;
    PaletteDialog dialog(m_host.DialogParent());
    dialog.setWindowTitle(kPaletteInfoCaption);
    dialog.SetTitle(palette->Title());
    dialog.SetDescription(palette->Description());
    dialog.SetURL(palette->URL());
    dialog.SetAuthor(palette->Author());
    dialog.SetKeywords(palette->Keywords());
    if (m_host.Prompts().exec(dialog) != QDialog::Accepted)
        return;
    if (dialog.Title() == palette->Title() && dialog.Description() == palette->Description()
        && dialog.URL() == palette->URL() && dialog.Author() == palette->Author()
        && dialog.Keywords() == palette->Keywords())
        return;
    palette->BeginUpdate();
    palette->SetTitle(dialog.Title());
    palette->SetDescription(dialog.Description());
    palette->SetURL(dialog.URL());
    palette->SetAuthor(dialog.Author());
    palette->SetKeywords(dialog.Keywords());
    palette->EndUpdate();
    grid.SetModified(true);
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::SortPalette(int kind)
{
    if (Palette* palette = m_host.PaletteGrid().CurrentPalette(); palette && palette->Count() > 1) {
        palette->Sort(kind);
        m_host.PaletteGrid().SetModified(true);
    }
    m_host.PaletteGrid().Invalidate();
}

void PaletteCommands::SnapToWebSafe()
{
    if (Palette* palette = m_host.PaletteGrid().CurrentPalette(); palette && palette->Count() > 0) {
        ::SnapToWebSafe(*palette);
        m_host.PaletteGrid().SetModified(true);
    }
    m_host.PaletteGrid().Invalidate();
}

void PaletteCommands::SnapToWebSmart()
{
    if (Palette* palette = m_host.PaletteGrid().CurrentPalette(); palette && palette->Count() > 0) {
        ::SnapToWebSmart(*palette);
        m_host.PaletteGrid().SetModified(true);
    }
    m_host.PaletteGrid().Invalidate();
}

void PaletteCommands::RemoveDuplicates()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    const int before = grid.Count();
    grid.RemoveDuplicates();
    if (grid.Count() != before)
        grid.SetModified(true);
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::RemoveSimilar()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Palette* palette = grid.CurrentPalette();
    if (!palette || palette->Count() == 0)
        return;
    bool modified = grid.Modified();
    const int before = palette->Count();
    {
        RemoveSimilarDialog dialog(
            *palette, modified, [&grid] { grid.Invalidate(); }, m_host.DialogParent());
        // Colours the filter took out on OK are a change like any other.
        if (m_host.Prompts().exec(dialog) == QDialog::Accepted && palette->Count() != before)
            modified = true;
    }
    grid.SetModified(modified);
    grid.RecountRows();
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::ClearPalette()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Palette* palette = grid.CurrentPalette();
    if (!palette)
        return;
    bool& warn = m_host.PaletteSettings().warnClearPalette;
    if (warn && palette->Count() > 0 && !Confirm(kClearPaletteMessage, warn))
        return;
    palette->SetDescription(QString());
    palette->SetURL(QString());
    palette->SetAuthor(QString());
    grid.ClearCurrentPalette();
    grid.SetModified(true);
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::ClearFromCurrentColor()
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Palette* palette = grid.CurrentPalette();
    const int index = grid.PopupSwatchIndex();
    if (!palette || index < 0 || index >= palette->Count())
        return;
    if (!Confirm(kClearFromCurrentMessage, m_host.PaletteSettings().warnClearPalette))
        return;
    grid.BeginUpdate();
    ClearFromIndex(*palette, index);
    grid.EndUpdate();
    grid.SetModified(true);
    grid.RecountRows();
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::DeleteSwatch(int index)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    if (index < 0 || index >= grid.Count())
        return;
    bool& warn = m_host.PaletteSettings().warnDeleteSwatch;
    if (warn && !Confirm(kDeleteSwatchMessage, warn))
        return;
    grid.DeleteSwatch(index);
    grid.SetModified(true);
    grid.Invalidate();
    m_host.UpdatePaletteStatus();
}

void PaletteCommands::CopySwatch(int index)
{
    if (const Swatch* swatch = m_host.PaletteGrid().SwatchAt(index))
        m_host.CopySwatch(swatch->Color());
}

void PaletteCommands::EditSwatchInfo(int index, bool fromMenu)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Swatch* swatch = grid.SwatchAt(index);
    if (!swatch)
        return;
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
    // The dialog may have run for a while; the swatch is looked up again.
    swatch = grid.SwatchAt(index);
    if (!swatch)
        return;
    // Both ways of opening the dialog count every edit as a change: a recoloured swatch is
    // as much unsaved work as a renamed one.
    Q_UNUSED(fromMenu);
    const bool changed = nameChanged || css.compare(swatch->CssClass(), Qt::CaseInsensitive) != 0
        || description.compare(swatch->Description(), Qt::CaseInsensitive) != 0 || color != swatch->Color();
    if (nameChanged)
        swatch->SetCaption(name);
    swatch->SetCssClass(css);
    swatch->SetColor(color);
    swatch->SetDescription(description);
    if (changed)
        grid.SetModified(true);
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

void PaletteCommands::AddPageColors(Page& page, const QString& clipName, Palette* source, int mode)
{
    SwatchGrid& grid = m_host.PaletteGrid();
    Palette* dest = grid.CurrentPalette();
    if (!dest)
        return;
    grid.BeginUpdate();
    if (mode == 0) {
        const ParsedClipName clip = ParseClipName(clipName);
        if (clip.kind != ckUnknown && clip.color != kNoClipColor)
            grid.AddColor(clip.color, true);
    } else {
        AddPageColorsToPalette(page, clipName, source, mode, *dest);
    }
    grid.EndUpdate();
    grid.RecountRows();
    grid.Invalidate();
    grid.FocusLast();
    grid.SetModified(true);
    m_host.UpdatePaletteStatus();
}
