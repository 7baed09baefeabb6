// Prints the MIME type the desktop's shared-mime-info database gives each file named on the
// command line, as a file manager would decide it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QMimeDatabase db;
    for (const QString& path : app.arguments().mid(1))
        out << db.mimeTypeForFile(path).name() << '\n';
    return 0;
}
