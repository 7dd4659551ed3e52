#include "my_app.h"

#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "screens/home_screen.h"
#include "ui/icons.h"
#include "ui/navigation_stack.h"
#include "ui/theme.h"

#include <QApplication>
#include <QPointer>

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
        platform::startDetached(store->writeBool(preferences::darkMode.key(), value));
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
    resize(920, 700);
    setMinimumSize(420, 520);
}

MyApp::~MyApp() = default;

void MyApp::_build()
{
    // The theme reaches every screen on the stack at once; the stack and each screen's state stay as they are.
    ui::theme::apply(_state->_isDarkMode);
    setWindowTitle(QStringLiteral("Brainvale"));
    if (!_stack) {
        setWindowIcon(ui::applicationIcon());
        _stack = new ui::NavigationStack(this);
        setCentralWidget(_stack);
        _stack->push(new HomeScreen(_state->binding()));
    }
}

QCoro::Task<bool> getDarkModePreference()
{
    try {
        PreferencesStore *store = co_await PreferencesStore::obtain();
        co_return store->valueOrDefault(preferences::darkMode);
    } catch (...) {
        platform::console::writeLine(QStringLiteral("The stored theme cannot be read, starting light: ") +
                                     platform::describeException(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<MyApp *> startApplication()
{
    const bool dark = co_await getDarkModePreference();
    // The palette is in place before the first widget exists, so no frame is drawn in the other theme.
    ui::theme::apply(dark);
    auto *app = new MyApp(dark);
    app->setAttribute(Qt::WA_DeleteOnClose);
    app->show();
    co_return app;
}

int runApplication(int argc, char *argv[])
{
    platform::console::attachToParentConsole();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brainvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brainvale"));
    QApplication::setWindowIcon(ui::applicationIcon());
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::startDetached([]() -> QCoro::Task<void> { co_await startApplication(); }());
    const int status = QApplication::exec();
    // The window has closed: a save still under way, or one that failed, reaches the disk before the end.
    PreferencesStore::flushBeforeExit();
    return status;
}
