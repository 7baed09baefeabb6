#pragma once
// The program's QApplication. An exception that escapes an event handler would otherwise
// end the program with the user's work in it; here it is caught, reported through
// onUnexpectedError (the main window shows it in its status bar) and the program goes on.

#include <QApplication>
#include <QString>

#include <functional>

class KorvelApplication : public QApplication {
public:
    KorvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The text of the exception, "Unexpected error: ..."; without a handler, it is logged.
    std::function<void(const QString& message)> onUnexpectedError;

    // The message the handler receives for an exception's text.
    static QString UnexpectedErrorMessage(const QString& what);
};
