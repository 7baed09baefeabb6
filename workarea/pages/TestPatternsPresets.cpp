// The Test Patterns page's presets (named sets of colour assignments kept in the template's
// configuration) and its colour assignments: which fill takes which colour, or follows which
// element of the formula.
#include "workarea/pages/TestPatternsPage.h"
#include "workarea/pages/TestPatternFolders.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/swf/SwfWriter.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace testpattern;

QStringList TestPatternsPage::PresetNames()
{
    return m_config.PresetNames();
}

// Returns an empty string when the combo has no selection (index -1); UpdatePreset and
// DeletePreset treat that as "no preset" and do nothing.
QString TestPatternsPage::SelectedPreset() const
{
    return cbPresets->currentIndex() >= 0 ? cbPresets->currentText() : QString();
}

// Rebuilds the combo from the configuration's preset names and selects the entry matching Select
// without regard to case. An empty or unknown Select leaves nothing selected.
void TestPatternsPage::FillPresetList(const QString& select)
{
    // The blocker keeps the clear, the refill and the new index from emitting change signals while
    // the list is rebuilt.
    const QSignalBlocker block(cbPresets);
    cbPresets->clear();
    cbPresets->addItems(m_config.PresetNames());
    int index = -1;
    for (int i = 0; i < cbPresets->count(); ++i)
        if (cbPresets->itemText(i).compare(select, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    cbPresets->setCurrentIndex(index);
    UpdatePresetActions();
}

void TestPatternsPage::ApplySelectedPreset()
{
    // Does nothing when no stored preset has the selected name.
    const XmlElement* preset = m_config.FindPreset(SelectedPreset());
    if (!preset)
        return;
    ApplyState(ReadState(*preset));
}

bool TestPatternsPage::ApplyPreset(const QString& name)
{
    const XmlElement* preset = m_config.FindPreset(name);
    if (!preset)
        return false;
    // Selects by the preset's stored Name attribute, so the combo shows the stored spelling even
    // when Name was typed in another case.
    FillPresetList(preset->Attribute(QStringLiteral("Name")));
    ApplyState(ReadState(*preset));
    return true;
}

void TestPatternsPage::AddNewPreset()
{
    if (!HasTemplate())
        return;
    // Asks again whenever the user declines to replace an existing name. A cancelled or empty
    // answer ends the command without changes.
    for (;;) {
        const std::optional<QString> answer = AskPresetName(PresetNames());
        if (!answer || answer->isEmpty())
            return;
        if (m_config.FindPreset(*answer)
            && !Ask(QStringLiteral("'%1' Already exists. Replace it?").arg(*answer)))
            continue;
        // SetPreset stores the page's current state under that name and replaces a preset already
        // there.
        m_config.SetPreset(*answer, CurrentState());
        FillPresetList(*answer);
        return;
    }
}

void TestPatternsPage::UpdatePreset()
{
    const QString name = SelectedPreset();
    if (name.isEmpty() || !Ask(QStringLiteral("Replace preset '%1'?").arg(name)))
        return;
    m_config.SetPreset(name, CurrentState());
    FillPresetList(name);
}

void TestPatternsPage::DeletePreset()
{
    const QString name = SelectedPreset();
    if (name.isEmpty() || !Ask(QStringLiteral("Delete preset '%1'?").arg(name)))
        return;
    // The old position is kept so the selection moves to the preset that takes its place, or to
    // the new last one. For example, deleting the third of three (position 2) leaves two entries
    // and selects index 1.
    const int position = cbPresets->currentIndex();
    m_config.DeletePreset(name);
    FillPresetList();
    if (cbPresets->count() == 0)
        return;
    {
        // The blocked signals mean the new selection is applied exactly once, by the explicit
        // ApplySelectedPreset call below.
        const QSignalBlocker block(cbPresets);
        cbPresets->setCurrentIndex(std::min(position, cbPresets->count() - 1));
    }
    ApplySelectedPreset();
}

void TestPatternsPage::RestoreFactoryDefaults()
{
    if (!HasTemplate()
        || !Ask(QStringLiteral("Do you want to restore factory default settings for this template?")))
        return;
    // RestoreFactoryDefaults returns false when the configuration holds no factory defaults; the
    // page is then left as it was.
    if (!m_config.RestoreFactoryDefaults()) {
        ShowMessage(QStringLiteral("Factory default not found in configturation file"));
        return;
    }
    // After the restore, Current holds the factory state, which gives both the preset to select
    // and the state to apply.
    const PatternState current = ReadState(*m_config.Current());
    FillPresetList(current.currentPreset);
    ApplyState(current);
}

void TestPatternsPage::ResetAllTestPatterns()
{
    if (!Ask(QStringLiteral("Reset all test patterns to default settings?")))
        return;
    // The open template is restored in memory first; its file is skipped below and written by
    // LeaveTemplate at the end.
    if (HasTemplate() && m_config.RestoreFactoryDefaults()) {
        const PatternState current = ReadState(*m_config.Current());
        FillPresetList(current.currentPreset);
        ApplyState(current);
    }
    const QString mine = HasTemplate() ? QFileInfo(ConfigFile(QStringLiteral(".ccxg"))).absoluteFilePath() : QString();
    auto resetIn = [&](const QDir& dir) {
        // Files whose names start with a dot are skipped, as are such subfolders below.
        for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.ccxg")}, QDir::Files)) {
            if (info.fileName().startsWith(u'.') || info.absoluteFilePath() == mine)
                continue;
            Config other;
            // Another template's file is only written back when it both loads and contains factory
            // defaults.
            if (other.Load(info.absoluteFilePath()) && other.RestoreFactoryDefaults())
                other.Save(info.absoluteFilePath());
        }
    };
    const QDir folder(TestPatternFolder());
    resetIn(folder);
    for (const QFileInfo& sub : SubfoldersOf(folder))
        if (!sub.fileName().startsWith(u'.'))
            resetIn(QDir(sub.absoluteFilePath()));
    // The current template's file is written when it is left, with what it shows now.
    LeaveTemplate();
}

void TestPatternsPage::SaveFactoryDefault()
{
    if (!HasTemplate())
        return;
    PatternState state = CurrentState();
    // The selected preset name is stored as well, so a later restore can select it again.
    state.currentPreset = SelectedPreset();
    m_config.SaveFactoryDefaults(state);
    LeaveTemplate();
}

// -- Assignments. --

std::optional<Assignment> TestPatternsPage::FindAssignment(const QString& fill) const
{
    // Returns the first line that parses and whose name matches Fill exactly, with case counted.
    // Lines that fail to parse are passed over.
    for (const QString& line : m_assignments) {
        Assignment a;
        if (ParseAssignmentLine(line, a) && a.name == fill)
            return a;
    }
    return std::nullopt;
}

void TestPatternsPage::SetAssignment(const Assignment& a)
{
    const QString line = AssignmentLine(a);
    for (QString& existing : m_assignments) {
        // Matches on the text before the first "=", so a line for that name is replaced even if it
        // does not parse. There is one line per name as long as every line is added this way;
        // otherwise the new line is appended.
        if (existing.section(u'=', 0, 0) == a.name) {
            existing = line;
            return;
        }
    }
    m_assignments << line;
}

void TestPatternsPage::SetAssignments(const QStringList& lines)
{
    m_assignments.clear();
    // Lines without "=" are dropped, because every other method splits the name off at it.
    for (const QString& line : lines)
        if (line.contains(u'='))
            m_assignments << line;
}

void TestPatternsPage::AssignColor(const QString& fill, Rgb color)
{
    Assignment a;
    a.name = fill;
    a.color = color;
    SetAssignment(a);
}

void TestPatternsPage::LinkColor(const QString& fill, Rgb color, int element, int x, int y)
{
    Assignment a;
    a.name = fill;
    a.link = true;
    // The colour is stored with the link so ResolvedColor can fall back to it when there is no
    // formula or the element number is out of range.
    a.color = color;
    a.element = element;
    a.x = x;
    a.y = y;
    SetAssignment(a);
}

Rgb TestPatternsPage::ResolvedColor(const QString& fill) const
{
    // A link with a valid element follows the current formula's element. For example, element 2 of
    // a formula with 5 elements shows that element's colour, while element 7 shows the stored
    // colour instead.
    if (const std::optional<Assignment> a = FindAssignment(fill)) {
        const ColorFormula* formula = CurrentFormula();
        if (a->link && formula && a->element >= 0 && a->element < formula->Count())
            return formula->Elements(a->element)->color;
        return a->color;
    }
    // A fill not in the template gives index -1, which is clamped to 0, so it shows the first
    // position's grey.
    const int index = m_template.Fills().indexOf(fill);
    return PositionGray(m_template.NamedObjectCount(), std::max(0, index));
}

// Keeps, in their order, only the lines whose name equals the key of one of Fills and drops the
// rest.
void TestPatternsPage::PruneAssignments(const std::vector<FillColor>& fills)
{
    QStringList kept;
    for (const QString& line : m_assignments) {
        const QString name = line.section(u'=', 0, 0);
        if (std::any_of(fills.begin(), fills.end(), [&](const FillColor& f) { return f.key == name; }))
            kept << line;
    }
    m_assignments = kept;
}

// -- Player. --
