#pragma once

#include "locations/location_settings.h"

class frm_Main;

// The main window as the location dialog sees it: MicroType, the polling state, and the name,
// value and scan check boxes of a location by index, which it changes through the screen model
// (screenLayout()) so that a drag, a save or the next sync keeps the change. Owned by the main
// window, which hands it to the dialog when it loads the dialog.
class LocationDialogLink : public LocationSettingsView
{
public:
    explicit LocationDialogLink(frm_Main& window);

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

private:
    // Changes the boxes of location `index` in the model, then shows them; nothing for a
    // location the screen does not have.
    template <typename Change> void change(int index, Change apply);

    frm_Main& m_window;
};
