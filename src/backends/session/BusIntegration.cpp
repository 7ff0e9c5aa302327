// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/BusIntegration.h"

namespace corvel {
namespace {

constexpr qsizetype longestText = 255;  // no id, class or file name comes near

std::string text(const QVariantMap& report, const char* key) {
    const QVariant value = report.value(QString::fromLatin1(key));
    if (value.metaType().id() != QMetaType::QString) return {};
    return value.toString().left(longestText).toStdString();
}

}  // namespace

std::optional<WindowIdentity> BusIntegration::windowOf(const QVariantMap& report) {
    if (report.value(QStringLiteral("none")).toBool()) return std::nullopt;
    WindowIdentity window;
    for (const char* key : {"id", "desktopFile", "gtkApplicationId"})
        if (std::string id = text(report, key); !id.empty()) window.desktopIds.push_back(id);
    window.appId = text(report, "appId");
    window.wmClass = text(report, "resourceClass");
    window.wmInstance = text(report, "resourceName");
    window.flatpakId = text(report, "flatpakId");
    bool isNumber = false;
    const qlonglong pid = report.value(QStringLiteral("pid")).toLongLong(&isNumber);
    if (isNumber && pid > 0 && pid <= 0x3fffffff) window.pid = pid;
    window.fullScreen = report.value(QStringLiteral("fullScreen")).toBool();
    if (!window.known()) return std::nullopt;
    return window;
}

}  // namespace corvel
