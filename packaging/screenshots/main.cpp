// screenshot_maker: starts the game window off screen on a throw-away data folder, the way a player starts it,
// and saves what the software centre shows of it.
//
//     screenshot_maker light|dark OUTPUT.png WIDTH HEIGHT
//
// light: the questions of single-player mode; dark: a question opened from them, with an answer being typed.
// Exit status: 0 saved, 1 the window did not get there or the file cannot be written, 2 wrong use.

#include "my_app.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "start_up.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

template <typename Found>
QCoro::Task<bool> waitFor(Found found)
{
    for (int tries = 0; tries < 600; ++tries) {
        if (found())
            co_return true;
        co_await QCoro::sleepFor(50ms);
    }
    co_return false;
}

QCoro::Task<int> shoot(bool dark, QString output, QSize size)
{
    // The theme is the player's stored choice, which the game reads as it starts.
    if (dark) {
        PreferencesStore *store = co_await PreferencesStore::obtain();
        co_await store->write(preferences::darkMode, true);
    }
    MyApp *window = co_await startApplication();
    window->resize(size);
    auto *single = window->findChild<QAbstractButton *>(QStringLiteral("singlePlayerButton"));
    if (!single)
        co_return 1;
    single->click();
    QListView *list = nullptr;
    if (!co_await waitFor([&] {
            list = window->findChild<QListView *>(QStringLiteral("questionList"));
            return list && list->isVisible() && list->model() && list->model()->rowCount() > 3;
        }))
        co_return 1;
    if (dark) {
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QLineEdit *answer = nullptr;
        if (!co_await waitFor([&] {
                answer = window->findChild<QLineEdit *>(QStringLiteral("answerField"));
                return answer && answer->isVisible();
            }))
            co_return 1;
        QTest::mouseClick(answer, Qt::LeftButton);
        QTest::keyClicks(answer, QStringLiteral("3"));
    }
    co_await QCoro::sleepFor(200ms); // the list's rows and the icons drawn once
    if (!window->grab().save(output, "PNG"))
        co_return 1;
    co_return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5 || (qstrcmp(argv[1], "light") != 0 && qstrcmp(argv[1], "dark") != 0)) {
        std::fputs("Usage: screenshot_maker light|dark OUTPUT.png WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const bool dark = qstrcmp(argv[1], "dark") == 0;
    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brainvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brainvale"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    int status = 1;
    const QSize size(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    auto run = [&]() -> QCoro::Task<void> {
        status = co_await shoot(dark, QString::fromLocal8Bit(argv[2]), size);
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&] { static QCoro::Task<void> task = run(); });
    QApplication::exec();
    PreferencesStore::flushBeforeExit();
    if (status != 0)
        std::fprintf(stderr, "screenshot_maker: could not make %s\n", argv[2]);
    return status;
}
