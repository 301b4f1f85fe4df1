#pragma once

// Opens the tool windows that the main window starts with a file handed over: the parameter
// writer (it reads ParameterFile of the main window when it loads) and the real-time graph (it
// reads GraphicFile). Each is shown modally; the caller goes on when it is closed. The
// composition root gives the main window the implementation; until the tool windows exist
// the main window has none and shows nothing.
class ToolWindows
{
public:
    virtual ~ToolWindows() = default;
    virtual void showWriteParameters() = 0; // frmWriteParameters
    virtual void showGraphic() = 0; // frmGraphic
};
