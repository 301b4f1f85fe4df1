#pragma once

#include <QString>

class Prompts;

// Run-time errors of the transfer tools as they are shown: "Error : 53 File not found" (the
// error number with its leading blank, then its description), titled "Error Occured" with the
// critical icon, followed by a beep.
QString runTimeErrorText(int errorNumber);
void showRunTimeError(Prompts& prompts, int errorNumber);
inline const QString kRunTimeErrorTitle = QStringLiteral("Error Occured");
