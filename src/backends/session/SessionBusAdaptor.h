// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QVariantMap>

namespace corvel {

class SessionBusService;

// The org.corvel.Corvel1 interface of SessionBusService as the bus sees it: its properties and
// methods, introspected from this class.
class SessionBusAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvel.Corvel1")
    // The id of the application in force (a desktop entry's id, else the window's class); empty
    // when there is none.
    Q_PROPERTY(QString ApplicationInForce READ applicationInForce)
    // Whether its window fills its screen.
    Q_PROPERTY(bool ApplicationFullScreen READ applicationFullScreen)
    // The service switch: every event passes while it is off. Anyone of the session may turn
    // it, as the user can in the tray.
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    // Whose settings are in force: "shared", a mouse's id, or "application:" and its id.
    Q_PROPERTY(QString ProfileInForce READ profileInForce)
    // Why every event passes for the application in force though Corvel is enabled: "off"
    // (its rule), "full-screen" (it fills its screen and Corvel pauses then), or empty.
    Q_PROPERTY(QString PauseReason READ pauseReason)
  public:
    explicit SessionBusAdaptor(SessionBusService& service);

    QString applicationInForce() const;
    bool applicationFullScreen() const;
    bool enabled() const;
    void setEnabled(bool enabled);
    QString profileInForce() const;
    QString pauseReason() const;

  public Q_SLOTS:
    // Turns the service switch over.
    void Toggle();
    // Opens the settings window on a page ("general", "scrolling", "applications", ...; empty:
    // the page it showed last). InvalidArgs for a page that does not exist.
    void ShowSettings(const QString& page);
    void ShowQuickControls();
    // What starting Corvel again does: its settings window comes forward, with what the
    // launch lent for it ("activation-token": an xdg-activation token, "desktop-startup-id":
    // an X11 startup id; both strings, either may be absent).
    void Activate(const QVariantMap& platformData);
    // The desktop's own integration (our KWin script, our GNOME Shell extension) reports the
    // window the user works in: "id", "desktopFile", "appId", "resourceClass",
    // "resourceName", "flatpakId" (strings), "pid" (a number), "fullScreen" (a boolean),
    // "none" (true: no window). Answered by the service, an error for anyone else.
    void ReportApplication(const QVariantMap& report);
    // Every setting to the file at `path` (a full path), or from it, as the Preferences page's
    // "Export settings…" and "Import settings…" do; `corvel --export` and `--import` call these.
    // Answered with nothing, or with org.corvel.Corvel1.Error.Failed and the reason.
    void Export(const QString& path);
    void Import(const QString& path);

  private:
    SessionBusService& service_;
};

}  // namespace corvel
