// Saves the preferences again and again until it is killed, as a game whose theme switch is pressed
// without end would. The crash-safety test starts it, kills it at random moments and checks the file.
//
//     preferences_save_loop <application-support directory>
//
// Prints "saving" once the first save has completed, and nothing else unless something goes wrong.

#include "platform/app_support_dir.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "preferences/preferences_store.h"

#include <QCoreApplication>

namespace {

QCoro::Task<void> saveForever()
{
    PreferencesStore *store = co_await PreferencesStore::obtain();
    qint64 count = store->readInt(QStringLiteral("saveCount")).value_or(0);
    bool darkMode = store->readBool(QStringLiteral("darkMode")).value_or(false);
    for (bool first = true;; first = false) {
        darkMode = !darkMode;
        platform::startDetached(store->writeBool(QStringLiteral("darkMode"), darkMode));
        if (!co_await store->writeInt(QStringLiteral("saveCount"), ++count)) {
            platform::console::writeLine(QStringLiteral("a save failed"));
            QCoreApplication::exit(1);
            co_return;
        }
        if (first)
            platform::console::writeLine(QStringLiteral("saving"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString directory = app.arguments().value(1);
    if (directory.isEmpty())
        return 2;
    platform::setAppSupportLookup([directory] { return directory; });
    platform::startDetached(saveForever());
    return app.exec();
}
