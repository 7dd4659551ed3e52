#pragma once

// The whole game in a fresh application-support directory: start it, find its screens, restart it.

#include "my_app.h"
#include "platform/widgets/modal_dialog.h"
#include "platform/widgets/navigation_stack.h"
#include "platform/widgets/screen.h"
#include "platform/widgets/title_bar.h"
#include "preferences/preferences_store.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace testsupport {

class AppFixture
{
public:
    ~AppFixture() { stop(); }

    MyApp *start()
    {
        stop();
        _app.reset(awaitTask(startApplication()));
        if (!QTest::qWaitForWindowExposed(_app.get()))
            qWarning("the window was not exposed in time");
        return _app.get();
    }

    // Ends this "run": waits for pending saves, closes the window and forgets the loaded store.
    void stop()
    {
        if (!_app)
            return;
        awaitTask(PreferencesStore::settleForTesting());
        _app.reset();
        PreferencesStore::resetForTesting();
    }

    MyApp *app() const { return _app.get(); }
    platform::NavigationStack *stack() const { return _app->navigationStack(); }
    platform::Screen *top() const { return stack()->top(); }

    void writePreferencesFile(const QByteArray &bytes)
    {
        QDir().mkpath(_dir.path());
        QFile file(_dir.filePath(QStringLiteral("preferences.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QJsonObject savedPreferences()
    {
        awaitTask(PreferencesStore::settleForTesting());
        QFile file(_dir.filePath(QStringLiteral("preferences.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The dialog that is open now (one that has closed may linger until it is deleted).
    platform::ModalDialog *dialog() const
    {
        for (auto *d : _app->findChildren<platform::ModalDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }

    const TempAppDir &dir() const { return _dir; }

private:
    TempAppDir _dir;
    std::unique_ptr<MyApp> _app;
};

// The button with this text in the open dialog.
inline QPushButton *dialogButton(platform::ModalDialog *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>(QStringLiteral("dialogAction")))
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace testsupport
