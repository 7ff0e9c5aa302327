// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "platform/ControlService.h"
#include "platform/Result.h"

namespace corvel {

class SessionBusAdaptor;

// Corvel's service on the session bus: org.corvel.Corvel, object /org/corvel/Corvel, interface
// org.corvel.Corvel1. It publishes the program's state as properties (each change announced
// with PropertiesChanged), takes the session's requests (the switch, the windows, a second
// start's activation) and hears the desktop's integrations: ReportApplication is accepted
// only from the process that owns the desktop's own bus name (KWin's org.kde.KWin, GNOME
// Shell's org.gnome.Shell), and refused with AccessDenied for everyone else, since whoever
// reports the application decides which settings apply. The requests (the switch, the windows,
// a second start's activation) and Export and Import (every setting to a file and back for the
// command line, `corvel --export`, `--import`) are anyone's on the bus: the session bus is the
// user's own, each request is something the user can do in the tray, and a program of the
// user's could write the settings file as well. Main loop only (Qt DBus runs there).
//
// A property: a Q_PROPERTY on SessionBusAdaptor reading it here, and a setter here that calls
// announce(). A method: a slot on the adaptor that calls in here.
class SessionBusService final : public QObject, protected QDBusContext, public ControlService {
    Q_OBJECT
  public:
    static constexpr const char* serviceName = "org.corvel.Corvel";
    static constexpr const char* objectPath = "/org/corvel/Corvel";
    static constexpr const char* interfaceName = "org.corvel.Corvel1";
    // The answer to a request that comes while the program is still starting (asked again, it
    // is answered once the program runs).
    static constexpr const char* notReadyError = "org.corvel.Corvel1.Error.NotReady";

    // Who may report the application in use.
    enum class Reporter { kwin, gnomeShell };
    static constexpr const char* kwinName = "org.kde.KWin";
    static constexpr const char* gnomeShellName = "org.gnome.Shell";
    // What arrives: the report's entries, from its sender.
    using ReportHandler = std::function<void(Reporter, const QVariantMap&)>;
    // What a second start lends to bring the settings window forward (either may be empty).
    struct Activation {
        QByteArray xdgActivationToken;
        QByteArray startupId;
        bool operator==(const Activation&) const = default;
    };
    using ActivateHandler = std::function<void(const Activation&)>;
    // The longest token or startup id taken; a longer one, or one that is not printable text,
    // is dropped.
    static constexpr qsizetype longestToken = 512;

    // Export(s) and Import(s): what the program does with the file at a full path, and says.
    enum class Transfer { exportTo, importFrom };
    static constexpr const char* exportMethod = "Export";
    static constexpr const char* importMethod = "Import";
    static constexpr const char* failedError = "org.corvel.Corvel1.Error.Failed";
    using TransferHandler = std::function<Status(Transfer, const std::string& path)>;

    explicit SessionBusService(QDBusConnection connection);
    ~SessionBusService() override;

    // Exports the object and asks for the name (the answer comes later: a refusal is logged).
    // Fails without a session bus or when the object cannot be exported.
    Status start();
    QDBusConnection connection() const { return connection_; }

    void setReportHandler(ReportHandler handler) { reportHandler_ = std::move(handler); }
    void setActivateHandler(ActivateHandler handler) { activateHandler_ = std::move(handler); }
    void setTransferHandler(TransferHandler handler) { transferHandler_ = std::move(handler); }

    // ControlService.
    void setRequests(ControlRequests* requests) override { requests_ = requests; }
    void setEnabled(bool enabled) override;
    bool enabled() const { return enabled_; }
    void setApplicationInForce(const std::string& id) override;
    QString applicationInForce() const { return applicationInForce_; }
    void setApplicationFullScreen(bool fullScreen) override;
    bool applicationFullScreen() const { return applicationFullScreen_; }
    void setProfileInForce(const std::string& name) override;
    QString profileInForce() const { return profileInForce_; }
    void setPauseReason(const std::string& reason) override;
    QString pauseReason() const { return pauseReason_; }

    // Called by the adaptor, within the call.
    void requestEnabled(bool enabled);
    void requestToggle();
    void requestSettings(const QString& page);
    void requestQuickControls();
    void requestActivation(const QVariantMap& platformData);

    // Called by the adaptor for ReportApplication, within the call; answers it itself, now or
    // once it knows who owns the desktop's names.
    void receiveReport(const QVariantMap& report);
    // Called by the adaptor for Export and Import, within the call; answers it itself.
    void receiveTransfer(Transfer transfer, const QString& path);

  private:
    void announce(const QString& property, const QVariant& value);
    void lookUpOwner(const QString& name);
    void ownerChanged(const QString& name, const QString& owner);
    void handle(const QDBusMessage& message, const QVariantMap& report);
    // The requests' handler, or an error to the caller while none is set.
    ControlRequests* requests();

    QDBusConnection connection_;
    SessionBusAdaptor* adaptor_ = nullptr;  // owned by this object, as Qt wants
    ReportHandler reportHandler_;
    ActivateHandler activateHandler_;
    ControlRequests* requests_ = nullptr;
    bool enabled_ = false;
    TransferHandler transferHandler_;
    QString applicationInForce_;
    bool applicationFullScreen_ = false;
    QString profileInForce_ = QStringLiteral("shared");
    QString pauseReason_;
    // The desktop's bus names and their owners' unique names ("" while none), once known.
    std::map<QString, QString> owners_;
    // Reports that came before the owners were known, answered once they are.
    std::deque<std::pair<QDBusMessage, QVariantMap>> waiting_;
    bool started_ = false;
};

}  // namespace corvel
