#pragma once
// The running program's version: the four numbers the settings compare at start and the
// text shown and stored beside them.

#include <QString>

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;

    // "Version: %d.%d.%d, build: %d".
    QString Text() const;

    friend bool operator==(const ProgramVersion&, const ProgramVersion&) = default;
};

// The numbers this program was built with.
ProgramVersion RunningVersion();

// The source revision this program was built from (a git commit), "unknown" when it was
// built outside a checkout.
QString SourceRevision();
