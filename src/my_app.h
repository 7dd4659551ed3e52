#pragma once

#include <QMainWindow>

#include <memory>

namespace ui {
class NavigationStack;
}
class MyAppState;

// The root of the game's window: owns the dark-mode flag for the whole run and the navigation stack with
// the home screen at its bottom.
class MyApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit MyApp(bool isDarkMode, QWidget *parent = nullptr);
    ~MyApp() override;

    const bool isDarkMode;

    ui::NavigationStack *navigationStack() const { return _stack; }

    // Shows the window in front of the others, also when it was minimised (a later start asked for it).
    void bringToFront();

private:
    friend class MyAppState;
    void _build();

    std::shared_ptr<MyAppState> _state;
    ui::NavigationStack *_stack = nullptr;
};
