/*
 * Takes the base folder from the environment or the home directory, and the names from constants
 * built into the program.
 */
#include "platform/app_support_dir_native.h"

#include "product_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform::native {

AppSupportPlace appSupportPlace()
{
    AppSupportPlace place;
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored as if unset; without a home directory either, the base
    // stays empty.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        place.base = xdg;
    else if (!QDir::homePath().isEmpty())
        place.base = QDir::homePath() + QStringLiteral("/.local/share");
    place.names.company = QString::fromUtf8(product::companyName);
    place.names.product = QString::fromUtf8(product::productName);
    place.names.executableBaseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return place;
}

} // namespace platform::native
