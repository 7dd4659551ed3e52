#include "screens/settings_screen.h"

#include "platform/detached.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "ui/screen_state.h"
#include "ui/switch_row.h"

#include <QScrollArea>
#include <QVBoxLayout>

// What changes while the settings screen is shown: the position of the dark-mode switch.
class SettingsScreenState : public ui::ScreenState<SettingsScreenState>
{
public:
    SettingsScreenState(SettingsScreen *screen, ToggleDarkMode toggleDarkMode)
        : ScreenState(screen), _toggleDarkMode(std::move(toggleDarkMode))
    {}

    void initState() { platform::startDetached(_loadDarkModePreference()); }

    QCoro::Task<void> _loadDarkModePreference()
    {
        auto self = keepAlive();
        PreferencesStore *store = co_await PreferencesStore::obtain();
        const bool stored = store->valueOrDefault(preferences::darkMode);
        setState([&] { _darkMode = stored; });
    }

    QCoro::Task<void> _setDarkModePreference(bool value)
    {
        auto self = keepAlive();
        // Without a store (the data folder unusable) the theme still switches for this run; the switch
        // itself says on the console that it could not be stored.
        PreferencesStore *store = nullptr;
        try {
            store = co_await PreferencesStore::obtain();
        } catch (...) {
        }
        if (store)
            platform::startDetached(store->write(preferences::darkMode, value));
        _toggleDarkMode(value);
        setState([&] { _darkMode = value; });
    }

    bool _darkMode = false;

private:
    const ToggleDarkMode _toggleDarkMode; // a copy: a step may outlive the screen
};

SettingsScreen::SettingsScreen(ToggleDarkMode toggle, QWidget *parent)
    : Screen(parent), toggleDarkMode(std::move(toggle)), _darkModeRow(new ui::SwitchRow(tr("Dark Mode")))
{
    setObjectName(QStringLiteral("settingsScreen"));
    _darkModeRow->setObjectName(QStringLiteral("darkModeRow"));

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 8, 0, 8);
    rows->setSpacing(0);
    rows->addWidget(_darkModeRow);
    rows->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the row is the only stop for the keyboard
    scroll->setWidget(list);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);

    _state = std::make_shared<SettingsScreenState>(this, toggleDarkMode);
    connect(_darkModeRow, &ui::SwitchRow::switchRequested, this,
            [state = _state](bool on) { platform::startDetached(state->_setDarkModePreference(on)); });
    rebuild();
    _state->initState();
}

SettingsScreen::~SettingsScreen() = default;

QString SettingsScreen::title() const
{
    return tr("Settings");
}

void SettingsScreen::rebuild()
{
    _darkModeRow->setOn(_state->_darkMode);
    _darkModeRow->setSubtitle(_state->_darkMode ? tr("Enabled") : tr("Disabled"));
}
