// korvel-lesson: writes the colour-theory lesson movie. The build runs it to make the
// movie the program carries, so the lesson always matches the drawing code.
// Usage: korvel-lesson OUT.swf
#include "LessonMovie.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    // Text is measured and outlined with the installed fonts; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-lesson OUT.swf\n");
        return 2;
    }
    const QByteArray movie = lesson::BuildLessonMovie();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size() || !file.commit()) {
        std::fprintf(stderr, "korvel-lesson: cannot write %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
