#pragma once

#include <QString>

#include <array>

// The live options: the values of the Options window's controls, named as the controls are.
// The Options window binds its controls to this object and every other part reads the option
// it needs from here at the moment of use. Owned by the composition root, one for the program.
struct Options
{
    // Tab "Communication".
    int opt_Protocol = 1; // 0 Varnic, 1 Orlex, 2 Modbus
    int opt_Baudrate = 3; // baud = 1200 x 2^index
    int opt_CommPort = 0; // 0-3 COM1-COM4, 4 "COM" with ComPortNumber
    QString ComPortNumber = QStringLiteral("1");
    int opt_parity = 0; // 0 None, 1 Even, 2 Odd
    int opt_stop = 0; // stop bits = index + 1
    int sld_MsgTimeout = 3; // seconds, 1 to 20
    std::array<int, 2> chk_GeneralLogging{0, 0}; // 0 "File Logging", 1 "DDE Support"
    int chk_DisableCommErrors = 0;
    int chkClearAllValues = 1;
    int ScanningBox = 0;
    int chkGridOn = 1;
    int MicroSelect = 0; // 0 ATMega, 1 XMega, 2 NEC, 3 Renesas

    // Tab "Path Settings".
    QString txt_PathToExcel;
    QString txt_LogPath;
    QString txt_OrlexIDDef;
    QString txt_databasefiles;
    QString txt_MapFile;

    int baudRate() const { return 1200 << (opt_Baudrate < 0 || opt_Baudrate > 5 ? 3 : opt_Baudrate); }
    char parityLetter() const { return opt_parity == 1 ? 'E' : opt_parity == 2 ? 'O' : 'N'; }
    int stopBits() const { return opt_stop + 1; }
    bool fileLogging() const { return chk_GeneralLogging[0] != 0; }
    bool ddeSupport() const { return chk_GeneralLogging[1] != 0; }

    bool operator==(const Options&) const = default;
};

inline constexpr int kProtocolVarnic = 0;
inline constexpr int kProtocolOrlex = 1;
inline constexpr int kProtocolModbus = 2;
