#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failure of a platform service (files, assets, directories); its text is what the player never sees
// but the console does.
class PlatformError : public std::runtime_error
{
public:
    // reason: what the system said, in its own short words and without a path, for the window.
    explicit PlatformError(const QString &message, const QString &reason = {})
        : std::runtime_error(message.toStdString()), _reason(reason)
    {}
    QString text() const { return QString::fromUtf8(what()); }
    // The reason, or the whole text when none was given.
    QString reason() const { return _reason.isEmpty() ? text() : _reason; }

private:
    QString _reason;
};

// The text of any failure that reached us as an exception.
QString describeException(std::exception_ptr error);

// The same failure in short words for the window: a PlatformError's reason, else its text.
QString reasonOfException(std::exception_ptr error);

} // namespace platform
