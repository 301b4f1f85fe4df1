#pragma once

#include "locations/location_settings.h"
#include "locations/symbol_tables.h"

class frm_Main;
struct Options;

// The main window as the location dialog and the symbol tables see it: MicroType, the
// polling state, and the name, value and scan check boxes of a location by index. Owned by
// the main window, which hands it to the dialog when it loads the dialog.
class LocationDialogLink : public LocationSettingsView, public SymbolTablesView
{
public:
    LocationDialogLink(frm_Main& window, Options& options);

    // LocationSettingsView
    int16_t MicroType() const override;
    bool CommActive() const override;
    void setLocationColour(int index, int32_t colour) override;
    void setNameText(int index, const QString& text) override;
    void setNameToolTip(int index, const QString& text) override;
    void setValueToolTip(int index, const QString& text) override;
    void setNameItalic(int index, bool italic) override;
    void setScanChecked(int index, bool checked) override;
    void hideLocation(int index) override;
    void markScreenChanged() override;
    void setPanelText(int panel, const QString& text) override;

    // SymbolTablesView
    void setMicroType(int16_t microType) override;
    void chooseMicroSelect(int member) override;
    void setMicroChoiceLocked(bool locked) override;
    void setRefreshScreenEnabled(bool enabled) override;

private:
    frm_Main& m_window;
    Options& m_options;
};
