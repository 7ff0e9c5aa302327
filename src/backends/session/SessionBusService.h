#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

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
// with PropertiesChanged) and hears the desktop's integrations: ReportApplication is accepted
// only from the process that owns the desktop's own bus name (KWin's org.kde.KWin, GNOME
// Shell's org.gnome.Shell), and refused with AccessDenied for everyone else, since whoever
// reports the application decides which settings apply. Export and Import carry every setting
// to a file and back for the command line (`corvel --export`, `--import`); the session bus is
// the user's own, and a program of the user's could write the settings file as well, so any
// caller may. Main loop only (Qt DBus runs there).
//
// A property: a Q_PROPERTY on SessionBusAdaptor reading it here, and a setter here that calls
// announce(). A method: a slot on the adaptor that calls in here.
class SessionBusService final : public QObject, protected QDBusContext, public ControlService {
    Q_OBJECT
  public:
    static constexpr const char* serviceName = "org.corvel.Corvel";
    static constexpr const char* objectPath = "/org/corvel/Corvel";
    static constexpr const char* interfaceName = "org.corvel.Corvel1";

    // Who may report the application in use.
    enum class Reporter { kwin, gnomeShell };
    static constexpr const char* kwinName = "org.kde.KWin";
    static constexpr const char* gnomeShellName = "org.gnome.Shell";
    // What arrives: the report's entries, from its sender.
    using ReportHandler = std::function<void(Reporter, const QVariantMap&)>;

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
    void setTransferHandler(TransferHandler handler) { transferHandler_ = std::move(handler); }

    // ControlService.
    void setApplicationInForce(const std::string& id) override;
    QString applicationInForce() const { return applicationInForce_; }
    void setApplicationFullScreen(bool fullScreen) override;
    bool applicationFullScreen() const { return applicationFullScreen_; }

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

    QDBusConnection connection_;
    SessionBusAdaptor* adaptor_ = nullptr;  // owned by this object, as Qt wants
    ReportHandler reportHandler_;
    TransferHandler transferHandler_;
    QString applicationInForce_;
    bool applicationFullScreen_ = false;
    // The desktop's bus names and their owners' unique names ("" while none), once known.
    std::map<QString, QString> owners_;
    // Reports that came before the owners were known, answered once they are.
    std::deque<std::pair<QDBusMessage, QVariantMap>> waiting_;
    bool started_ = false;
};

}  // namespace corvel
