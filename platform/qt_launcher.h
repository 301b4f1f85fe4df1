#pragma once

#include "platform/launcher.h"

// Starts programs with QProcess::startDetached (no shell) and opens files with the desktop's
// viewer.
class QtLauncher : public Launcher
{
public:
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
};
