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
  public:
    explicit SessionBusAdaptor(SessionBusService& service);

    QString applicationInForce() const;
    bool applicationFullScreen() const;

  public Q_SLOTS:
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
