// korvel-templates: draws the program's own test-pattern templates and their factory
// presets. `korvel-templates DIR` writes "NAME.swf" and "NAME.ccxg" for each design into DIR;
// `--check DIR` only compares, and fails when a shipped file differs from what is drawn now.
#include "Drawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool check = args.removeAll(QStringLiteral("--check")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: korvel-templates [--check] DIR\n");
        return 2;
    }
    const QDir dir(args.front());
    if (!check && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "korvel-templates: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    int failures = 0;
    for (const auto& design : templates::AllDesigns()) {
        const QString base = QFileInfo(design->FileName()).completeBaseName();
        const std::pair<QString, QByteArray> files[] = {
            {base + QStringLiteral(".swf"), design->MovieBytes()},
            {base + QStringLiteral(".ccxg"), design->ConfigBytes()},
        };
        for (const auto& [name, bytes] : files) {
            const QString path = dir.filePath(name);
            if (check) {
                QFile in(path);
                if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes) {
                    std::fprintf(stderr, "korvel-templates: %s is not what the generator draws; run "
                                         "korvel-templates on the folder and commit the result\n",
                        qPrintable(path));
                    ++failures;
                }
                continue;
            }
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                std::fprintf(stderr, "korvel-templates: cannot write %s\n", qPrintable(path));
                ++failures;
                continue;
            }
            std::printf("%s: %lld bytes, %d fills\n", qPrintable(name), static_cast<long long>(bytes.size()),
                design->FillCount());
        }
    }
    return failures == 0 ? 0 : 1;
}
