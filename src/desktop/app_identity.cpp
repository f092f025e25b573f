/*
 * Hands the app's identifier and version to Qt, which derives the standard data directory from the
 * names set here.
 */
#include "app_identity.h"

#include <QCoreApplication>

namespace pellix {

void apply_app_identity() {
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QString::fromUtf8(kAppIdentifier));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kAppVersion));
}

}  // namespace pellix
