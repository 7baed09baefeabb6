#pragma once
// Shared plumbing of korvel-cli: argument access, output, and the failure path.

#include "colour/ColorTypes.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The context of the command line's translatable texts (Cli::tr).
struct Cli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// Thrown by a command for a one-line message on stderr and exit status 1.
struct CliError : std::runtime_error {
    explicit CliError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class CliArgs {
public:
    explicit CliArgs(QStringList args) : m_args(std::move(args)) {}

    // Removes "--name" and reports whether it was there.
    bool takeFlag(const QString& name);
    // Removes "--name VALUE" (or "--name=VALUE"); fallback when absent.
    QString takeOption(const QString& name, const QString& fallback = QString());
    bool hasOption(const QString& name) const;
    // Every value of a repeatable option, in order, removed.
    QStringList takeAll(const QString& name);
    // The next positional argument, or an error naming what was expected.
    QString takePositional(const QString& what);
    // Whether an argument that is not an option is left.
    bool hasPositional() const;
    // Fails on anything left over, so typos never pass silently.
    void expectEnd() const;
    // Everything not taken yet, in the order given (for commands whose options are a
    // sequence), removed.
    QStringList takeRest()
    {
        QStringList rest;
        rest.swap(m_args);
        return rest;
    }

private:
    QStringList m_args;
};

// Strict hex parsing for user input: "FF8000", "#ff8000" or "#f80".
Rgb ParseHexArg(const QString& text);
int ParseIntArg(const QString& text, const QString& what, int lo, int hi);
double ParseDoubleArg(const QString& text, const QString& what);

class PaletteCollection;
// Reads a .kvfc, .xml, .kvf or .cs palette file into an empty collection; a file that
// cannot be read is a CliError.
void ReadAnyPaletteFile(const QString& fileName, PaletteCollection& list);
// The palette a number given to Option picks in List (read from FileName): palettes are
// numbered from 1, in their order, as the window's palette list shows them. Returns its
// index (from 0); a number out of range is a CliError naming the valid ones.
int ParsePaletteNumber(const QString& text, const QString& option, const PaletteCollection& list,
                       const QString& fileName);

// "RRGGBB", red first, upper case: the colour form of every JSON answer.
QString JsonColor(Rgb color);

void PrintText(const QString& text);
void PrintJson(const QJsonValue& value);

class PaletteCollection;
// Reads any palette file the program opens or imports, by extension; throws CliError.
void ReadPaletteFileForCli(const QString& fileName, PaletteCollection& list);

// The commands, each taking the arguments after its name.
int RunColor(CliArgs& args);
int RunHarmony(CliArgs& args);
int RunRings(CliArgs& args);
int RunFormula(CliArgs& args);
int RunDump(CliArgs& args);
int RunConvert(CliArgs& args);
int RunContrast(CliArgs& args);
int RunExport(CliArgs& args);
// Movies and scenes (they need a GUI application object; see main).
int RunRender(CliArgs& args);
int RunSwfDump(CliArgs& args);
int RunHit(CliArgs& args);
int RunPlay(CliArgs& args);
int RunScene(CliArgs& args);
int RunView(CliArgs& args);
// ICC profiles: the listing, and the sRGB profile the program ships.
int RunProfiles(CliArgs& args);
int RunSrgbProfile(CliArgs& args);
// Where the program's own profiles are (empty when the folder is missing).
QString ProgramProfileFolder();
// The lesson movie the program carries (CliMainMenu.cpp).
int RunLesson(CliArgs& args);
// Colours of a picture (CliImage.cpp).
int RunImage(CliArgs& args);
// A palette printed to a PDF file (CliPrint.cpp).
int RunPrint(CliArgs& args);

