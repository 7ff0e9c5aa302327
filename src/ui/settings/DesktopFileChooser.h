// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QDBusConnection>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "ui/settings/FileChooser.h"

namespace corvel {

// The desktop's own file chooser: through the XDG desktop portal (org.freedesktop.portal
// FileChooser) when one runs on the session bus, which shows the dialog of the desktop in use
// (GNOME's, Plasma's, …) and needs no access of ours to the files; Qt's file dialog otherwise
// (a desktop without the portal, or a portal that fails to answer the call).
//
// The portal's answer comes as a signal on a request object whose path follows from our bus
// name and a token we choose, so we listen on it before asking. Main loop only.
class DesktopFileChooser final : public QObject, public FileChooser {
    Q_OBJECT
  public:
    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* portalInterface = "org.freedesktop.portal.FileChooser";
    static constexpr const char* requestInterface = "org.freedesktop.portal.Request";

    // `bus`: where the portal is looked for; `fallback`: what asks without one (Qt's dialog when
    // none is given).
    explicit DesktopFileChooser(QDBusConnection bus = QDBusConnection::sessionBus(),
                                std::unique_ptr<FileChooser> fallback = nullptr);
    ~DesktopFileChooser() override;

    void choose(const Request& request, Chosen chosen) override;

  private Q_SLOTS:
    void portalResponded(uint response, const QVariantMap& results);

  private:
    bool portalRuns() const;
    void askPortal(const Request& request);
    void listenOn(const QString& path);
    void stopListening();
    void answer(std::optional<QString> path);
    void fallBack();

    QDBusConnection bus_;
    std::unique_ptr<FileChooser> fallback_;
    // The question open now: what was asked, who waits for the answer, the request object.
    std::optional<Request> asked_;
    Chosen chosen_;
    QString requestPath_;
    unsigned tokens_ = 0;
};

// Qt's own file dialog (or the one Qt's platform theme gives), in a window of its own; it goes
// with the chooser.
class QtFileDialogChooser final : public FileChooser {
  public:
    QtFileDialogChooser() = default;
    ~QtFileDialogChooser() override;
    QtFileDialogChooser(const QtFileDialogChooser&) = delete;
    QtFileDialogChooser& operator=(const QtFileDialogChooser&) = delete;

    void choose(const Request& request, Chosen chosen) override;

  private:
    QPointer<QFileDialog> dialog_;
};

}  // namespace corvel
