#include "my_app.h"

#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "screens/home_screen.h"
#include "storage_notice.h"
#include "ui/navigation_stack.h"
#include "ui/theme.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

// What changes at the root: which theme is active.
class MyAppState : public std::enable_shared_from_this<MyAppState>
{
public:
    explicit MyAppState(MyApp *app) : _app(app), _isDarkMode(app->isDarkMode) {}

    // Switches every screen at once, then starts storing the flag; nobody waits for the store.
    QCoro::Task<void> _toggleDarkMode(bool value)
    {
        auto self = shared_from_this();
        _isDarkMode = value;
        if (_app)
            _app->_build();
        // The theme has switched for this run whatever happens to the store: a store that cannot be had is
        // one line on the console.
        PreferencesStore *store = nullptr;
        try {
            store = co_await PreferencesStore::obtain();
        } catch (...) {
            platform::console::writeLine(QStringLiteral("The theme cannot be stored: ") +
                                         platform::describeException(std::current_exception()));
            co_return;
        }
        platform::startDetached(store->write(preferences::darkMode, value));
    }

    ToggleDarkMode binding()
    {
        return [weak = weak_from_this()](bool value) {
            if (auto state = weak.lock())
                platform::startDetached(state->_toggleDarkMode(value));
        };
    }

    QPointer<MyApp> _app;
    bool _isDarkMode;
};

MyApp::MyApp(bool dark, QWidget *parent) : QMainWindow(parent), isDarkMode(dark)
{
    setObjectName(QStringLiteral("brainvaleWindow"));
    _state = std::make_shared<MyAppState>(this);
    _build();
    // The first size and the smallest one fit the screen's free area, whatever its size and scale (a laptop at
    // 200 % leaves about 640 by 380); every screen works in that height.
    // Room is left for the frame and the title bar that the window system adds around the window.
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 920, 700);
    const QSize inside = (free.size() - QSize(16, 48)).expandedTo(QSize(200, 200));
    setMinimumSize(QSize(360, 420).boundedTo(inside));
    resize(QSize(920, 700).boundedTo(free.size() * 9 / 10).expandedTo(minimumSize()).boundedTo(inside));
}

MyApp::~MyApp() = default;

void MyApp::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MyApp::_build()
{
    // The theme reaches every screen on the stack at once; the stack and each screen's state stay as they are.
    ui::theme::apply(_state->_isDarkMode);
    setWindowTitle(QStringLiteral("Brainvale"));
    if (!_stack) {
        auto *central = new QWidget(this);
        auto *column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new StorageNotice(central));
        _stack = new ui::NavigationStack(central);
        column->addWidget(_stack, 1);
        setCentralWidget(central);
        _stack->push(new HomeScreen(_state->binding()));
    }
}
