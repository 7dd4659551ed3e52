#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// What the window must tell the player about the data folder: each problem with its reason in the system's own
// short words (no paths; the full text goes to the console where the problem arises). Each problem stands
// until the step that failed succeeds again. UI thread only.
class StorageHealth : public QObject
{
    Q_OBJECT
public:
    enum class Problem
    {
        NoDataFolder,          // no folder for the game's data can be found or made
        ProgressNotSaved,      // the folder takes no file now, or a save of the score or a setting failed
        PreferencesUnreadable, // the saved score and settings could not be read: nothing is saved over them
        NotLocked,             // the folder cannot be locked, so another copy could not be kept away
        QuestionsNotSetUp,     // no question bank could be put in place
        QuestionsReplaced,     // the questions in the folder could not be used: kept aside, a fresh set in place
    };

    static StorageHealth &instance();

    void report(Problem problem, const QString &reason);
    void resolve(Problem problem);
    // The reason of a problem that stands now.
    std::optional<QString> cause(Problem problem) const;

    // Tests only: every problem is forgotten, as at a new start.
    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    StorageHealth() = default;
    QMap<Problem, QString> _problems;
};

} // namespace platform
