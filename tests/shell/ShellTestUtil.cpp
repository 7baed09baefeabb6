#include "ShellTestUtil.h"

#include "palette/Palette.h"
#include "shell/base/AutoSave.h"
#include "shell/base/SingleInstance.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <unistd.h>

void FillCollection(PaletteCollection& list, const QString& tag, int palettes, int colors)
{
    for (int p = 0; p < palettes; ++p) {
        Palette* palette = list.Add(p == 0 ? tag : QStringLiteral("%1 #%2").arg(tag).arg(p), true);
        for (int c = 0; c < colors; ++c) {
            Swatch* swatch = palette->Add();
            swatch->SetColor(RGB((c * 37 + p) & 0xFF, (c * 11) & 0xFF, (p * 53) & 0xFF));
            swatch->SetDescription(QStringLiteral("%1 swatch %2").arg(tag).arg(c));
        }
    }
    list.SetItemIndex(0);
}

QString CollectionTag(const PaletteCollection& list)
{
    return list.Count() > 0 ? list.Items(0)->Title() : QString();
}

static void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int RunChildRole(const QString& roleValue, const QStringList& arguments)
{
    if (roleValue == u"second-start" && arguments.size() >= 4) {
        // lock, socket, message name, file to open
        SingleInstance instance({arguments[1], arguments[0], arguments[2]});
        const InstanceRole role = instance.Start(arguments[3], 3000);
        return 10 + static_cast<int>(role);
    }
    if (roleValue == u"crash-while-first" && arguments.size() >= 3) {
        SingleInstance instance({arguments[1], arguments[0], arguments[2]});
        if (instance.Start() != InstanceRole::First || !instance.IsListening())
            return 3;
        Say("first");
        // Die as a crash would: no destructor removes the lock or the socket.
        ::_exit(0);
    }
    if (roleValue == u"first-and-wait" && arguments.size() >= 3) {
        SingleInstance instance({arguments[1], arguments[0], arguments[2]});
        if (instance.Start() != InstanceRole::First)
            return 3;
        instance.onActivate = [](const QString& file) {
            std::printf("activated:%s\n", file.toUtf8().constData());
            std::fflush(stdout);
            QCoreApplication::quit();
        };
        Say("first");
        return QCoreApplication::exec() == 0 ? 0 : 4;
    }
    if (roleValue == u"autosave-forever" && !arguments.isEmpty()) {
        // Writes big collections "A" and "B" in turn until killed.
        PaletteCollection a, b;
        FillCollection(a, QStringLiteral("A"), 40, 250);
        FillCollection(b, QStringLiteral("B"), 40, 250);
        for (int i = 0;; ++i) {
            if (!WriteAutoSave(i % 2 == 0 ? a : b, arguments[0]))
                return 5;
            if (i == 1)
                Say("writing");
        }
    }
    return 99;
}

void StartChild(QProcess& process, const QString& role, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVEL_SHELL_CHILD"), role);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
}
