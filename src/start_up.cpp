#include "start_up.h"

#include "db_helper.h"
#include "my_app.h"
#include "platform/app_support_dir.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/single_instance.h"
#include "platform/sqlite/result_memory.h"
#include "platform/storage_health.h"
#include "platform/termination_request.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "product_info.h"
#include "ui/drawing_ahead.h"
#include "ui/first_frame.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/window_icon.h"
#include "window_geometry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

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

namespace {
// Reading the bank and the score never depends on writing; but a folder where nothing can be saved now (full,
// read-only, failing) is named in the window at once, not at the first point that would be lost.
QCoro::Task<void> checkDataFolder()
{
    using platform::StorageHealth;
    QString folder;
    try {
        folder = co_await platform::appSupportDirectory();
    } catch (...) {
        platform::console::writeLine(QStringLiteral("No data folder: ") +
                                     platform::describeException(std::current_exception()));
        StorageHealth::instance().report(StorageHealth::Problem::NoDataFolder,
                                         platform::reasonOfException(std::current_exception()));
        co_return;
    }
    if (const std::optional<platform::PlatformError> problem = co_await platform::files::checkWritable(folder)) {
        platform::console::writeLine(QStringLiteral("The data folder takes no file now: ") + problem->text());
        StorageHealth::instance().report(StorageHealth::Problem::ProgressNotSaved, problem->reason());
    }
}
} // namespace

QCoro::Task<MyApp *> startApplication()
{
    const bool dark = co_await getDarkModePreference();
    const std::optional<QByteArray> geometry = co_await WindowGeometryKeeper::load();
    // The palette is in place before the first widget exists, so no frame is drawn in the other theme.
    ui::theme::apply(dark);
    auto *app = new MyApp(dark);
    app->setAttribute(Qt::WA_DeleteOnClose);
    // Where the last run left the window, as far as it fits the screens there are now.
    if (geometry)
        app->restoreGeometry(*geometry);
    new WindowGeometryKeeper(app);
    ui::giveIconAfterFirstFrame(app);
    ui::prepareDrawingAfterFirstFrame(app);
    // While the player looks at the home screen, the bank is opened for the first listing.
    ui::afterFirstFrame(app, [] { platform::startDetached(DbHelper::openAhead()); });
    app->show();
    platform::startDetached(checkDataFolder());
    co_return app;
}

namespace {

// Ends the run once the player has read why this copy does not start.
void refuseStart(const QString &text)
{
    QApplication::setQuitOnLastWindowClosed(false);
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box->setWindowIcon(ui::applicationIcon());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, [] { QCoreApplication::exit(1); });
    box->show();
}

// The game starts only in the copy that holds the data folder, and before any file in it is read. A folder
// that cannot be locked or written is played on all the same; the window says why progress cannot be saved.
QCoro::Task<void> startOwnCopy(platform::SingleInstance *instance)
{
    using platform::StorageHealth;
    std::optional<QString> folder;
    try {
        folder = co_await platform::appSupportDirectory();
    } catch (...) {
        // Without a data folder there is nothing to share; the window says why nothing is saved.
    }
    if (folder) {
        switch (co_await instance->claim(*folder)) {
        case platform::SingleInstance::Claim::Owner:
            break;
        case platform::SingleInstance::Claim::HandedOver:
            QCoreApplication::exit(0);
            co_return;
        case platform::SingleInstance::Claim::Unreachable:
            refuseStart(QCoreApplication::translate("StartUp", "Brainvale is already running, but it does not "
                                                               "answer. Close it, or wait until it has ended, then "
                                                               "start Brainvale again."));
            co_return;
        }
    }
    if (!instance->lockProblem().isEmpty()) {
        platform::console::writeLine(QStringLiteral("The data folder cannot be locked: ") + instance->lockProblem());
        StorageHealth::instance().report(StorageHealth::Problem::NotLocked, instance->lockProblem());
    }
    MyApp *app = co_await startApplication();
    QObject::connect(instance, &platform::SingleInstance::activationRequested, app, &MyApp::bringToFront);
}

} // namespace

int runApplication(int argc, char *argv[])
{
    platform::console::attachToParentConsole();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brainvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brainvale"));
    QApplication::setApplicationVersion(QString::fromUtf8(product::version));
    // Names the desktop entry, and on X11 and Wayland the window's class, so the desktop matches the two.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(product::appId));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Qt's own texts and ours in the system's language, when translations for it are installed.
    auto *qtTexts = new QTranslator(&application);
    if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
    auto *gameTexts = new QTranslator(&application);
    if (gameTexts->load(QLocale(), QStringLiteral("brainvale"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QApplication::installTranslator(gameTexts);
    // A logout, `kill` or Ctrl+C ends the game as a close of its window does; before the window is up there
    // is nothing to close, and the run just ends.
    platform::onTerminationRequest(&application, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    platform::SingleInstance instance;
    platform::startDetached(startOwnCopy(&instance));
    const int status = QApplication::exec();
    // The window has closed: the work ahead for lists to come stops, and a save still under way, or one that
    // failed, reaches the disk before the end.
    platform::sqlite::stopPreparingResultMemory();
    PreferencesStore::flushBeforeExit();
    return status;
}
