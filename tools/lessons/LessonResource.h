#pragma once
// The lesson movie as the program carries it: a Qt resource under ":/fres/", built from
// LessonMovie at build time. Linking korvel_lesson_resource puts it into a program.

#include <QByteArray>

inline constexpr const char* kLessonResourcePath = ":/fres/TH000";

// The bytes of the carried lesson; Found false (and no bytes) when it is missing.
QByteArray LessonMovieResource(bool& found);
