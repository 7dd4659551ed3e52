#pragma once

#include "screens/callbacks.h"
#include "ui/screen.h"

#include <QCoroTask>

#include <optional>

// The first screen, at the bottom of the stack for the whole run: the two modes, the settings and the
// About dialog. It holds nothing that changes while it is shown.
class HomeScreen : public ui::Screen
{
    Q_OBJECT
public:
    explicit HomeScreen(ToggleDarkMode toggleDarkMode, QWidget *parent = nullptr);

    QString title() const override;

    const ToggleDarkMode toggleDarkMode;
    const int currentYear;

    // Asks for one player's name; yields the confirmed text (possibly empty) or none.
    QCoro::Task<std::optional<QString>> _getPlayerName(QString label);
    // Shows the About dialog and returns at once.
    void _showAboutDialog();

private:
    QCoro::Task<void> _startVsGame();
    void _openSettings();
    void _startSinglePlayer();
};
