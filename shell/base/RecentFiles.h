#pragma once
// RecentFiles: the names of the last opened palette files, most recent first, behind
// the Reopen menu.

#include "colour/Events.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when an entry outside the list is read: "Index out of bounds (%d)".
class ERecentFilesError : public std::out_of_range {
public:
    explicit ERecentFilesError(int index);
};

class RecentFiles : public EventSource {
public:
    // At most this many names are kept (6 unless set). Lowering it drops the oldest.
    int MaxItems() const { return m_maxItems; }
    void SetMaxItems(int value);

    // Whether adding a name that is already listed moves it to the top (true unless
    // set); otherwise it stays where it is.
    bool IfExistsPlaceFirst() const { return m_ifExistsPlaceFirst; }
    void SetIfExistsPlaceFirst(bool value) { m_ifExistsPlaceFirst = value; }

    // An empty name is ignored. A new name goes to the top and the oldest beyond MaxItems
    // fall off; a listed one moves to the top. onChange fires after every Add of a
    // non-empty name, also when nothing moved. Names are file paths and compared with
    // regard to case, as the file system does.
    void Add(const QString& fileName);
    // Empties the list; fires onChange.
    void Clear();

    int Count() const { return static_cast<int>(m_items.size()); }
    // Entry Index (0 = most recent); outside 0..Count-1 throws ERecentFilesError.
    const QString& Items(int index) const;
    const QStringList& Files() const { return m_items; }

    NotifyEvent onChange;

private:
    void Changed();

    QStringList m_items;
    int m_maxItems = 6;
    bool m_ifExistsPlaceFirst = true;
};
