#pragma once

#include <QString>
#include <QStringList>

// Starts other programs and opens files with the desktop's viewer, never through a shell, so
// no text from a file or a setting can change what runs.
class Launcher
{
public:
    virtual ~Launcher() = default;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual bool openDocument(const QString& path) = 0;
};
