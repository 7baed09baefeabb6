#pragma once
// The trimming the dialogs apply when a text is read back: blanks and control characters
// (everything up to and including the space) go at both ends; non-breaking and other
// typographic spaces belong to the text.

#include <QString>

inline QString TrimBlanks(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && value.at(last - 1).unicode() <= 0x20)
        --last;
    return value.mid(first, last - first);
}

// A memo edits lines separated by "\n"; a text given with Windows line breaks gets them
// back, so an untouched description reads exactly as it was given.
inline QString WithLineBreaksOf(const QString& edited, const QString& given)
{
    if (!given.contains(QLatin1String("\r\n")))
        return edited;
    QString out = edited;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}
