#include "shell/KorvelApplication.h"

#include <QDebug>

#include <exception>

KorvelApplication::KorvelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

QString KorvelApplication::UnexpectedErrorMessage(const QString& what)
{
    return QStringLiteral("Unexpected error: ") + what;
}

bool KorvelApplication::notify(QObject* receiver, QEvent* event)
{
    QString what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("an unknown exception");
    }
    const QString message = UnexpectedErrorMessage(what);
    if (onUnexpectedError)
        onUnexpectedError(message);
    else
        qWarning().noquote() << message;
    return false;
}
