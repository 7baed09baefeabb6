/*
 * Keeps the names in m_items with the newest at index 0 and trims the list to m_maxItems on each
 * insertion and when the limit is lowered. Every change is reported through Changed, which calls
 * onChange when it is set.
 */
#include "shell/base/RecentFiles.h"

ERecentFilesError::ERecentFilesError(int index)
    : std::out_of_range(QStringLiteral("Index out of bounds (%1)").arg(index).toStdString())
{
}

void RecentFiles::SetMaxItems(int value)
{
    m_maxItems = qMax(0, value);
    if (m_items.size() > m_maxItems) {
        m_items.resize(m_maxItems);
        Changed();
    }
}

void RecentFiles::Add(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // Linux paths differing only in letter case name different files, so they are
    // different entries.
    const qsizetype at = m_items.indexOf(fileName);
    if (at < 0) {
        m_items.prepend(fileName);
        // Only a new name can push the count past the limit: with 6 kept, adding a 7th drops index
        // 6, the oldest.
        if (m_items.size() > m_maxItems)
            m_items.resize(m_maxItems);
    } else if (m_ifExistsPlaceFirst) {
        m_items.move(at, 0);
    }
    Changed();
}

void RecentFiles::Clear()
{
    m_items.clear();
    Changed();
}

const QString& RecentFiles::Items(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw ERecentFilesError(index);
    return m_items.at(index);
}

void RecentFiles::Changed()
{
    if (onChange)
        onChange(this);
}
