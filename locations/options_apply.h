#pragma once

#include "model/options.h"

#include <QString>

#include <cstdint>

class IdDescriptionFile;
class MonitorView;
class Prompts;
class SerialLine;
class SettingsStore;
class SymbolTables;

// What applying the options needs of the main window beyond its status bar and menus: the
// microprocessor of the memory map, whether a screen is loaded, the resets of the window and of
// the location table, and the project's own memory map and ID description file. Implemented by
// frm_Main and by a recording fake in tests.
class OptionsApplyView
{
public:
    virtual ~OptionsApplyView() = default;
    virtual int16_t MicroType() const = 0;
    virtual void setMicroType(int16_t microType) = 0;
    // The highest location index on the screen and the number of its text labels; a screen is
    // loaded when either is above 0.
    virtual int16_t MaxId() const = 0;
    virtual int16_t NumTextLabels() const = 0;
    virtual void InitForm() = 0;
    virtual void InitLocations() = 0;
    // The key (full path) of the first child of the project tree's category node `categoryKey`
    // ("lst" memory map, "ids" ID description file); "" when the category has no file.
    virtual QString firstProjectFile(const QString& categoryKey) const = 0;
    // Shows or hides the scan check boxes of the screen's locations ("Scanning box").
    virtual void showScanCheckBoxes(bool shown) = 0;
    // The options were applied: the window's menus follow the applied protocol.
    virtual void optionsApplied() = 0;
};

// The live options as the Options window was opened with them, for Cancel.
struct OptionsSnapshot
{
    Options options;
    int16_t MicroType = 0;
};

// Storing and applying the live options: the procedure behind the Options window's OK, which
// start-up and the screen-file open also run, and the option handlers that change more than
// their own control (the protocol presets, the microprocessor choice). One object for the
// program, made by the composition root; the Options window calls it and mirrors the options
// in its controls.
class OptionsApply
{
public:
    enum class Result
    {
        Applied,
        // The free port number is outside 1 to 16: the box was shown, ComPortNumber is "16" and
        // nothing was stored.
        PortRejected,
    };

    OptionsApply(Options& options, SettingsStore& settings, SerialLine& Comm, MonitorView& monitor, Prompts& prompts,
        SymbolTables& symbols, IdDescriptionFile& idFile, OptionsApplyView& view);

    // The whole apply, for a caller that shows no Options window (start-up, screen-file open).
    Result cmd_OptionsOk_Click();
    // Storing, the port check and the line settings, the status bar and the main port: the part
    // of the apply that comes before the Options window is hidden.
    Result storeAndApply();
    // The memory map, the ID description file and, with no location on the screen, the location
    // table's initial state and, when no label is there either, the window's; then the Tools
    // menu: the part after the window is hidden.
    void loadFiles();

    // The presets of protocol `Index`: baud rate, parity, stop bits and a time-out of 3 seconds.
    void opt_Protocol_Click(int Index);
    // Chooses protocol `index`; the presets follow only when it was not chosen before.
    void chooseProtocol(int index);
    // The microprocessor choice takes effect at once, before and without OK.
    void MicroSelect_Click(int Index);

    OptionsSnapshot snapshot() const;
    void restore(const OptionsSnapshot& snapshot);

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // The texts of status bar panel 3 by protocol index.
    static QString protocolPanelText(int protocol);

private:
    Options& m_options;
    SettingsStore& m_settings;
    SerialLine& m_Comm;
    MonitorView& m_monitor;
    Prompts& m_prompts;
    SymbolTables& m_symbols;
    IdDescriptionFile& m_idFile;
    OptionsApplyView& m_view;
};
