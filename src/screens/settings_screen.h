#pragma once

#include "screens/callbacks.h"
#include "ui/screen.h"

#include <memory>

namespace ui {
class SwitchRow;
}
class SettingsScreenState;

// The dark-mode switch. Opened from the home screen and from the quiz screen with the root's theme switch.
class SettingsScreen : public ui::Screen
{
    Q_OBJECT
public:
    explicit SettingsScreen(ToggleDarkMode toggleDarkMode, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    QString title() const override;
    void rebuild() override;

    const ToggleDarkMode toggleDarkMode;

private:
    friend class SettingsScreenState;
    std::shared_ptr<SettingsScreenState> _state;
    ui::SwitchRow *_darkModeRow;
};
