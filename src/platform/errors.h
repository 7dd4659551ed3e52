#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failure of a platform service (files, assets, directories); its text is what the player never sees
// but the console does.
class PlatformError : public std::runtime_error
{
public:
    explicit PlatformError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The text of any failure that reached us as an exception.
QString describeException(std::exception_ptr error);

} // namespace platform
