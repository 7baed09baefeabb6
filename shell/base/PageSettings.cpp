#include "shell/base/PageSettings.h"

QString NameOfEntry(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

QString ValueOfEntry(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

qsizetype IndexOfName(const QStringList& data, const QString& name)
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (NameOfEntry(data[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NameValue(const QStringList& data, const QString& name, const QString& defaultValue)
{
    const qsizetype at = IndexOfName(data, name);
    return at < 0 ? defaultValue : ValueOfEntry(data[at]);
}

void SetNameValue(QStringList& data, const QString& name, const QString& value)
{
    const QString entry = name + u'=' + value;
    const qsizetype at = IndexOfName(data, name);
    if (at < 0)
        data.append(entry);
    else
        data[at] = entry;
}

void RemoveName(QStringList& data, const QString& name)
{
    data.removeIf([&](const QString& entry) { return NameOfEntry(entry).compare(name, Qt::CaseInsensitive) == 0; });
}

bool AddFirstRunDefaults(QStringList& data, bool firstRun, bool ctrlHeld)
{
    if (!firstRun && !ctrlHeld)
        return false;
    for (const char* entry : kFirstRunPageSettings)
        data.append(QString::fromLatin1(entry));
    return true;
}
