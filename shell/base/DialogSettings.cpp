/*
 * Reads and writes the two dialogs' settings, each in the group that SettingsGroupOfKeyPath
 * derives from the key path handed in. Load keeps a field's current value when its value is
 * missing, so the fields should hold the dialog's defaults before Load is called.
 */
#include "shell/base/DialogSettings.h"

#include "colour/Colors.h"
#include "shell/base/KorvelSettings.h"
#include "shell/base/SettingsStore.h"

void ImageExtractSettings::Load(QSettings& store, const QString& keyPath)
{
    const SettingsKey key(store, SettingsGroupOfKeyPath(keyPath));
    clientHeight = key.ReadInteger(QStringLiteral("ClientHeight"), clientHeight);
    clientWidth = key.ReadInteger(QStringLiteral("ClientWidth"), clientWidth);
    const QString highlight = key.ReadString(QStringLiteral("HighlightColor"), QString());
    // Text that fails the hex test, such as "0xFF0000" or a nine-character string, leaves
    // highlightColor as the window set it.
    if (IsNonNegativeHexNumber(highlight))
        highlightColor = HexToColor(highlight, clSilver);
}

void ImageExtractSettings::Save(QSettings& store, const QString& keyPath) const
{
    SettingsKey key(store, SettingsGroupOfKeyPath(keyPath));
    key.WriteInteger(QStringLiteral("ClientHeight"), clientHeight);
    key.WriteInteger(QStringLiteral("ClientWidth"), clientWidth);
    // Always written as plain hex digits, so a later Load passes IsNonNegativeHexNumber.
    key.WriteString(QStringLiteral("HighlightColor"), ColorToStoredHex(highlightColor));
}

void SwatchInfoSettings::Load(QSettings& store, const QString& keyPath)
{
    const SettingsKey key(store, SettingsGroupOfKeyPath(keyPath));
    // An absent group leaves both flags untouched.
    if (!key.Exists())
        return;
    showColorControls = key.ReadBool(QStringLiteral("ShowColorControls"), showColorControls);
    showInfo = key.ReadBool(QStringLiteral("ShowInfo"), showInfo);
}

void SwatchInfoSettings::Save(QSettings& store, const QString& keyPath) const
{
    SettingsKey key(store, SettingsGroupOfKeyPath(keyPath));
    key.WriteBool(QStringLiteral("ShowColorControls"), showColorControls);
    key.WriteBool(QStringLiteral("ShowInfo"), showInfo);
}
