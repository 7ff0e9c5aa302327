// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QQuickImageProvider>
#include <QString>

namespace corvel {

// Applications' icons as their desktop entries name them: a name in the icon theme, or a file.
// The page asks for "image://appicon/NAME" only when `source` found it, so no image ever fails
// to load (a failure would be a QML warning); otherwise it draws its generic symbol.
class ApplicationIcons final : public QQuickImageProvider {
  public:
    static constexpr const char* providerId = "appicon";

    ApplicationIcons();

    // The image source for an entry's Icon value, or empty when there is none to show.
    static QString source(std::string_view icon);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace corvel
