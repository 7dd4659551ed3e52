/*
 * Turns a stored exception into text by rethrowing it and catching it by type.
 */
#include "platform/errors.h"

#include <utility>

namespace platform {

QString describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QString reasonOfException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const PlatformError &e) {
        return e.reason();
    } catch (...) {
        // Within this handler the current exception is still the one just rethrown, though error
        // itself was moved from.
        return describeException(std::current_exception());
    }
}

} // namespace platform
