/*
 * Maps the registry-style settings interface onto one QSettings INI file. Backslashed key paths
 * become slash-separated groups. SettingsKey puts its group in front of each value name rather
 * than keeping a group open, except for short beginGroup/endGroup pairs used for listing. Every
 * read goes through StoredText; the typed readers parse its text and leave the caller's value
 * untouched when parsing fails.
 */
#include "shell/base/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

QString KorvelSettingsFileName()
{
    // Named outright: QSettings' IniFormat would pick "Korvel4.ini" for the user scope.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + QString::fromLatin1(kSettingsOrganization) + u'/' + QString::fromLatin1(kSettingsApplication)
        + QStringLiteral(".conf");
}

std::unique_ptr<QSettings> OpenKorvelSettings()
{
    return std::make_unique<QSettings>(KorvelSettingsFileName(), QSettings::IniFormat);
}

QString SettingsKeyPathOf(const QString& subkey)
{
    QString sub = subkey;
    // Leading backslashes are dropped, so "\SwatchInfo" and "SwatchInfo" give the same path with a
    // single separator.
    while (sub.startsWith(u'\\'))
        sub.remove(0, 1);
    return QString::fromLatin1(kSettingsKeyPath) + u'\\' + sub;
}

QString SettingsGroupOfKeyPath(const QString& keyPath)
{
    QString path = keyPath;
    const QString root = QString::fromLatin1(kSettingsKeyPath);
    // The root is stripped only as a whole segment, in any letter case:
    // "software\brightfold\korvel4\X" gives "X", while "Software\Brightfold\Korvel4X" stays whole
    // and becomes "Software/Brightfold/Korvel4X".
    if (path.startsWith(root, Qt::CaseInsensitive) && (path.size() == root.size() || path[root.size()] == u'\\'))
        path.remove(0, root.size());
    QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'/');
}

// A group without backslashes is kept as given, slashes included.
SettingsKey::SettingsKey(QSettings& store, const QString& group)
    : m_store(store)
    , m_group(group.contains(u'\\') ? SettingsGroupOfKeyPath(group) : group)
{
}

QString SettingsKey::Path(const QString& name) const
{
    return m_group.isEmpty() ? name : m_group + u'/' + name;
}

bool SettingsKey::Exists() const
{
    if (m_group.isEmpty())
        return !m_store.allKeys().isEmpty();
    // Between beginGroup and endGroup, allKeys lists the group's keys including those of nested
    // groups, so a subkey that holds only subkeys still exists.
    m_store.beginGroup(m_group);
    const bool any = !m_store.allKeys().isEmpty();
    m_store.endGroup();
    return any;
}

bool SettingsKey::ValueExists(const QString& name) const
{
    return m_store.contains(Path(name));
}

QStringList SettingsKey::ValueNames() const
{
    if (!m_group.isEmpty())
        m_store.beginGroup(m_group);
    // childKeys gives only the values directly in the group, not those of nested subkeys.
    QStringList names = m_store.childKeys();
    if (!m_group.isEmpty())
        m_store.endGroup();
    names.sort();
    return names;
}

// The text of a value as stored. An INI file keeps every value as text, but a value
// written during this run comes back with the type it was written with until the file
// is read again. A value that QSettings reads as anything else (a list, a typed
// @Variant) is not one of ours.
static bool StoredText(const QSettings& store, const QString& key, QString& text)
{
    const QVariant value = store.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: text = value.toString(); return true;
    default: return false;
    }
}

bool SettingsKey::TryReadBool(const QString& name, bool& value) const
{
    QString text;
    if (!StoredText(m_store, Path(name), text))
        return false;
    // Blanks around the text are ignored: " TRUE " reads as true, "2" and "-1" read as true, and
    // "0" reads as false.
    text = text.trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        return false;
    value = number != 0;
    return true;
}

bool SettingsKey::TryReadInteger(const QString& name, int& value) const
{
    QString text;
    if (!StoredText(m_store, Path(name), text))
        return false;
    bool ok = false;
    // toInt fails on text outside the int range, such as "4294967296", so that value reads as
    // missing.
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    value = number;
    return true;
}

bool SettingsKey::TryReadString(const QString& name, QString& value) const
{
    QString text;
    // Empty text counts as missing here, unlike in TryReadText.
    if (!StoredText(m_store, Path(name), text) || text.isEmpty())
        return false;
    value = text;
    return true;
}

bool SettingsKey::TryReadText(const QString& name, QString& value) const
{
    return StoredText(m_store, Path(name), value);
}

bool SettingsKey::ReadBool(const QString& name, bool defaultValue) const
{
    bool value = defaultValue;
    return TryReadBool(name, value) ? value : defaultValue;
}

int SettingsKey::ReadInteger(const QString& name, int defaultValue) const
{
    int value = defaultValue;
    return TryReadInteger(name, value) ? value : defaultValue;
}

QString SettingsKey::ReadString(const QString& name, const QString& defaultValue) const
{
    QString value;
    return TryReadString(name, value) ? value : defaultValue;
}

void SettingsKey::WriteBool(const QString& name, bool value)
{
    // The value is stored with its type. Until the file is read again, StoredText sees a Bool or
    // Int rather than text, which is why it accepts those types.
    m_store.setValue(Path(name), value);
}

void SettingsKey::WriteInteger(const QString& name, int value)
{
    m_store.setValue(Path(name), value);
}

void SettingsKey::WriteString(const QString& name, const QString& value)
{
    m_store.setValue(Path(name), value);
}

void SettingsKey::DeleteValue(const QString& name)
{
    // QSettings::remove also removes any group of that name beneath this one.
    m_store.remove(Path(name));
}

void SettingsKey::DeleteKey()
{
    if (m_group.isEmpty())
        m_store.clear();
    else
        m_store.remove(m_group);
}
