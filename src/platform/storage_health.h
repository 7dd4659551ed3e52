#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// What the window must tell the player about the data folder, in the system's own words: that progress cannot
// be saved now, or that the questions could not be set up. Each problem stands until the step that failed
// succeeds again. UI thread only.
class StorageHealth : public QObject
{
    Q_OBJECT
public:
    enum class Problem
    {
        ProgressNotSaved,  // the score or a setting cannot reach the disk now
        QuestionsNotSetUp, // no question bank could be put in place
    };

    static StorageHealth &instance();

    void report(Problem problem, const QString &cause);
    void resolve(Problem problem);
    // The cause of a problem that stands now.
    std::optional<QString> cause(Problem problem) const;

    // Tests only: every problem is forgotten, as at a new start.
    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    StorageHealth() = default;
    std::optional<QString> _progress;
    std::optional<QString> _questions;
};

} // namespace platform
