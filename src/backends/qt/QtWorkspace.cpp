// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtWorkspace.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace corvel {

// Passes locations to the desktop's handlers and starts detached processes, reporting failure
// through the return value.
bool QtWorkspace::openLocation(std::string_view url) {
    const QUrl location(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                        QUrl::StrictMode);
    // A relative reference such as "docs/page" parses as valid but has no scheme, so it is refused
    // here.
    if (!location.isValid() || location.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(location);
}

bool QtWorkspace::openApplication(std::string_view /*bundleIdentifier*/) {
    return false;
}

Status QtWorkspace::launchProcess(const std::string& executablePath,
                                  const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    // Each argument stays a separate list item, so spaces inside one do not split it. Success
    // means the process started, not how it ended.
    if (!QProcess::startDetached(QString::fromStdString(executablePath), list)) {
        return Status::failure("Could not start " + executablePath);
    }
    return Status::success();
}

}  // namespace corvel
