#include "LessonResource.h"

#include <QFile>

QByteArray LessonMovieResource(bool& found)
{
    QFile file(QString::fromLatin1(kLessonResourcePath));
    found = file.open(QIODevice::ReadOnly);
    return found ? file.readAll() : QByteArray();
}
