// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ApplicationIcons.h"

#include <algorithm>

#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include "ui/QtText.h"

namespace corvel {
namespace {

// An absolute file as it is; a bare name from the icon theme (a name with a folder in it, or
// one that names nothing, is none).
QIcon iconFor(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) {
        const QFileInfo file(name);
        return file.isFile() && file.isReadable() ? QIcon(name) : QIcon();
    }
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return {};
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

}  // namespace

ApplicationIcons::ApplicationIcons() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QString ApplicationIcons::source(std::string_view icon) {
    const QString name = qstring(icon);
    const QIcon found = iconFor(name);
    if (found.isNull() || found.pixmap(32).isNull()) return {};
    return QStringLiteral("image://") + QLatin1String(providerId) + QLatin1Char('/') +
           QString::fromUtf8(QUrl::toPercentEncoding(name));
}

QPixmap ApplicationIcons::requestPixmap(const QString& id, QSize* size,
                                        const QSize& requestedSize) {
    const QString name = QUrl::fromPercentEncoding(id.toUtf8());
    const int side =
        requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 64;
    QPixmap pixmap = iconFor(name).pixmap(side, side);
    // A source is handed out only for icons that exist; should one have gone since, a clear
    // square keeps the image from failing.
    if (pixmap.isNull()) {
        pixmap = QPixmap(side, side);
        pixmap.fill(Qt::transparent);
    }
    if (size) *size = pixmap.size();
    return pixmap;
}

}  // namespace corvel
