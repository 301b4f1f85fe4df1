/*
 * Reads and writes the program's settings keys and builds the keys that depend on a value. read
 * and write pass a key's section and name to the settings store, and read also hands over the
 * key's default. The factories make the numbered file-history keys and the start-folder key of
 * each file dialog.
 */
#include "model/setting_keys.h"

#include "platform/settings_store.h"

QString SettingKey::read(const SettingsStore& settings) const
{
    return settings.value(section, key, defaultValue);
}

void SettingKey::write(SettingsStore& settings, const QString& value) const
{
    settings.setValue(section, key, value);
}

SettingKey SettingKeys::FileHistory(int entry)
{
    // Entry 2 gives key "Hist2"; a missing entry reads as kFree.
    return {QStringLiteral("FileHistory"), QStringLiteral("Hist") + QString::number(entry), kFree};
}

SettingKey SettingKeys::FileHistoryPrj(int entry)
{
    return {QStringLiteral("FileHistoryPrj"), QStringLiteral("Hist") + QString::number(entry), kFree};
}

const QStringList& SettingKeys::dialogSections()
{
    static const QStringList sections{QStringLiteral("VsnCmnDlg"), QStringLiteral("PrjCmnDlg"),
        QStringLiteral("ParCmnDlg"), QStringLiteral("GrpCmnDlg"), QStringLiteral("MssCmnDlg")};
    return sections;
}

SettingKey SettingKeys::InitDir(const QString& dialog)
{
    return {dialog, QStringLiteral("InitDir"), QStringLiteral("C:\\")};
}
