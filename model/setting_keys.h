#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// One key of the settings store with the default its readers use when it is missing.
struct SettingKey
{
    QString section;
    QString key;
    QString defaultValue;

    QString read(const SettingsStore& settings) const;
    void write(SettingsStore& settings, const QString& value) const;
};

// Every section and key that the program reads or writes, with its default. Section
// "Communication" and "Paths" are written when the options are applied; "Startup",
// "FileHistory", "FileHistoryPrj", the dialog sections and "Project" at exit.
struct SettingKeys
{
    // Section "Communication": the options (stored as the index of the chosen option).
    static inline const SettingKey Protocol{
        QStringLiteral("Communication"), QStringLiteral("Protocol"), QStringLiteral("1")};
    static inline const SettingKey Baudrate{
        QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("1")};
    static inline const SettingKey Commport{
        QStringLiteral("Communication"), QStringLiteral("Commport"), QStringLiteral("1")};
    static inline const SettingKey StopBits{
        QStringLiteral("Communication"), QStringLiteral("StopBits"), QStringLiteral("1")};
    static inline const SettingKey Parity{
        QStringLiteral("Communication"), QStringLiteral("Parity"), QStringLiteral("1")};
    static inline const SettingKey ExcelPath{
        QStringLiteral("Communication"), QStringLiteral("ExcelPath"), QStringLiteral("D:\\EXCEL.EXE")};
    static inline const SettingKey IgnoreErrors{
        QStringLiteral("Communication"), QStringLiteral("IgnoreErrors"), QStringLiteral("1")};
    static inline const SettingKey FileLogging{
        QStringLiteral("Communication"), QStringLiteral("FileLogging"), QStringLiteral("0")};
    static inline const SettingKey DDELogging{
        QStringLiteral("Communication"), QStringLiteral("DDELogging"), QStringLiteral("0")};
    static inline const SettingKey MsgTimeout{
        QStringLiteral("Communication"), QStringLiteral("MsgTimeout"), QStringLiteral("3")};
    static inline const SettingKey Scanning{
        QStringLiteral("Communication"), QStringLiteral("Scanning"), QStringLiteral("0")};
    static inline const SettingKey Microprocessor{
        QStringLiteral("Communication"), QStringLiteral("Microprocessor"), QStringLiteral("0")};

    // Section "Paths".
    static inline const SettingKey LogPath{QStringLiteral("Paths"), QStringLiteral("LogPath"), QStringLiteral("C:")};
    static inline const SettingKey OrlexIDDefPath{
        QStringLiteral("Paths"), QStringLiteral("OrlexIDDefPath"), QStringLiteral(".\\default.ids")};
    static inline const SettingKey DatabaseFiles{
        QStringLiteral("Paths"), QStringLiteral("DatabaseFiles"), QStringLiteral(".")};
    static inline const SettingKey MemoryDefPath{
        QStringLiteral("Paths"), QStringLiteral("MemoryDefPath"), QStringLiteral(".\\default.map")};

    // Section "Startup": the main window's placement in twips.
    static inline const SettingKey Left{QStringLiteral("Startup"), QStringLiteral("Left"), QStringLiteral("0")};
    static inline const SettingKey Top{QStringLiteral("Startup"), QStringLiteral("Top"), QStringLiteral("0")};
    static inline const SettingKey Width{QStringLiteral("Startup"), QStringLiteral("Width"), QStringLiteral("4000")};
    static inline const SettingKey Height{QStringLiteral("Startup"), QStringLiteral("Height"), QStringLiteral("3000")};

    // Section "ControlPanel": the controller's Reset Error confirmation word, four hexadecimal
    // digits supplied by the controller maker; none is built in.
    static inline const SettingKey ResetConfirmation{
        QStringLiteral("ControlPanel"), QStringLiteral("ResetConfirmation"), QString()};

    // Section "Project".
    static inline const SettingKey ProjectWindow{
        QStringLiteral("Project"), QStringLiteral("ProjectWindow"), QStringLiteral("True")};

    static inline const QString kFree = QStringLiteral("<Free>");
    static constexpr int kHistoryEntries = 4;
    // "FileHistory" / "FileHistoryPrj", "Hist0" to "Hist3".
    static SettingKey FileHistory(int entry);
    static SettingKey FileHistoryPrj(int entry);

    // The file dialogs whose start folder is kept, in the order start-up restores them.
    static const QStringList& dialogSections();
    // Section = the dialog's name, key "InitDir".
    static SettingKey InitDir(const QString& dialog);
};
