#pragma once

#include "ui/screen.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ui {

// A change of state that arrived after its screen was closed.
class ScreenClosedError : public std::logic_error
{
public:
    ScreenClosedError() : std::logic_error("setState() called after the screen was closed") {}
};

// What changes while a screen is shown. The screen holds it through a shared pointer, and every step that
// waits holds it too (keepAlive), so a step that resumes after the screen has closed finds its state intact;
// setState then refuses, and nothing touches the freed widgets.
template <typename Derived>
class ScreenState : public std::enable_shared_from_this<Derived>
{
public:
    explicit ScreenState(Screen *screen) : _screen(screen) {}
    virtual ~ScreenState() = default;

protected:
    // Applies a change, then rebuilds the screen; throws ScreenClosedError once the screen is gone.
    void setState(const std::function<void()> &change)
    {
        if (!_screen)
            throw ScreenClosedError();
        change();
        _screen->rebuild();
    }

    std::shared_ptr<Derived> keepAlive() { return this->shared_from_this(); }
    Screen *screen() const { return _screen.data(); }

private:
    QPointer<Screen> _screen;
};

} // namespace ui
