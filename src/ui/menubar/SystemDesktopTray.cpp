// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/SystemDesktopTray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include "ui/menubar/StatusNotifierItem.h"
#include "ui/menubar/X11Session.h"

namespace corvel {
namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* portalSettings = "org.freedesktop.portal.Settings";
constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* schemeKey = "color-scheme";
constexpr const char* hostPrefix = "org.kde.StatusNotifierHost-";
// A bus call made while the tray is looked at; the bus daemon and the watcher answer at once.
constexpr int quickAnswer = 500;  // milliseconds

template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The window of the XEmbed tray of the first screen; none without one.
xcb_window_t trayWindow(xcb_connection_t* connection, xcb_atom_t selection) {
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The portal's value: 1 prefers dark, 2 light, 0 (or anything else) neither. Older portals
// wrap the value in a second variant.
std::optional<TrayMark::Scheme> schemeOf(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (number == 1) return TrayMark::Scheme::dark;
    if (number == 2) return TrayMark::Scheme::light;
    return TrayMark::Scheme::noPreference;
}

// The name of the process that owns `service` on the bus; empty when it cannot be told.
QString ownerProcessName(const QDBusConnection& bus, const QString& service) {
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid()) return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// Whether `list` (XDG_CURRENT_DESKTOP, colon-separated) names one of `desktops`.
bool namesDesktop(const char* list, std::initializer_list<const char*> desktops) {
    if (list == nullptr) return false;
    const QStringList names = QString::fromLocal8Bit(list).split(QLatin1Char(':'));
    for (const char* desktop : desktops) {
        if (names.contains(QLatin1String(desktop), Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

bool SystemDesktopTray::recolouringHost(const QString& processName) {
    // Plasma loads the icon with its colour scheme's stylesheet; GNOME Shell (the AppIndicator
    // extension) draws symbolic icons in the panel's foreground.
    return processName == QLatin1String("plasmashell") ||
           processName == QLatin1String("gnome-shell");
}

TrayMark::Host SystemDesktopTray::host() const {
    return statusNotifierHost_ ? TrayMark::Host::statusNotifier : TrayMark::Host::xembed;
}

std::optional<QColor> SystemDesktopTray::announcedForeground() const {
    // _NET_SYSTEM_TRAY_COLORS: twelve 16-bit channels, the first three the normal icon colour.
    xcb_connection_t* connection = X11Session::connection();
    if (connection == nullptr) return std::nullopt;
    const xcb_window_t owner =
        trayWindow(connection, X11Session::atom(connection, "_NET_SYSTEM_TRAY_S0"));
    const xcb_atom_t colours = X11Session::atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    if (owner == XCB_WINDOW_NONE || colours == XCB_ATOM_NONE) return std::nullopt;
    XcbReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, owner, colours, XCB_ATOM_CARDINAL, 0, 12),
            nullptr),
        &std::free);
    if (!property || property->format != 32 ||
        xcb_get_property_value_length(property.get()) < 3 * 4) {
        return std::nullopt;
    }
    const auto* channels =
        static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    auto eight = [](std::uint32_t channel) { return static_cast<int>((channel & 0xFFFF) >> 8); };
    return QColor(eight(channels[0]), eight(channels[1]), eight(channels[2]));
}

bool SystemDesktopTray::canMinimise() const {
    if (xcb_connection_t* connection = X11Session::connection())
        return X11Session::supports(connection, "_NET_WM_STATE_HIDDEN");
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return true;
    // A Wayland client cannot ask; the desktops with a task bar or a dock minimise, the tiling
    // compositors (sway, Hyprland, river, ...) do not.
    return namesDesktop(std::getenv("XDG_CURRENT_DESKTOP"),
                        {"GNOME", "KDE", "XFCE", "X-Cinnamon", "Cinnamon", "MATE", "Budgie", "LXQt",
                         "Unity", "Pantheon", "Deepin", "LXDE"});
}

SystemDesktopTray::SystemDesktopTray(QDBusConnection bus) : bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        const QString watcherName = QString::fromLatin1(StatusNotifierItem::watcherService);
        auto* watcher = new QDBusServiceWatcher(
            watcherName, bus_,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
            this);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
                         [this] { scheduleRecheck(); });
        QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this] { scheduleRecheck(); });
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            bus_.connect(watcherName, QString::fromLatin1(StatusNotifierItem::watcherPath),
                         QString::fromLatin1(StatusNotifierItem::watcherInterface),
                         QString::fromLatin1(signal), this, SLOT(hostsChanged()));
        }
        bus_.connect(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                     QString::fromLatin1(portalSettings), QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QString, QString, QDBusVariant)));
        readScheme();
    }
    if (xcb_connection_t* connection = X11Session::connection()) {
        manager_ = X11Session::atom(connection, "MANAGER");
        selection_ = X11Session::atom(connection, "_NET_SYSTEM_TRAY_S0");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    statusNotifierHost_ = watcherHasHost();
    recolours_ = statusNotifierHost_ && readRecolours();
    watchTrayWindow();
    xembedTray_ = trayWindow_ != XCB_WINDOW_NONE;
}

SystemDesktopTray::~SystemDesktopTray() {
    if (manager_ != XCB_ATOM_NONE) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool SystemDesktopTray::watcherHasHost() const {
    if (!bus_.isConnected() || bus_.interface() == nullptr) return false;
    const QString watcherName = QString::fromLatin1(StatusNotifierItem::watcherService);
    if (!bus_.interface()->isServiceRegistered(watcherName)) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherName, QString::fromLatin1(StatusNotifierItem::watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(StatusNotifierItem::watcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus_.call(get, QDBus::Block, quickAnswer);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool SystemDesktopTray::readRecolours() const {
    QStringList owners{QString::fromLatin1(StatusNotifierItem::watcherService)};
    const QDBusReply<QStringList> names = bus_.interface()->registeredServiceNames();
    if (names.isValid()) {
        for (const QString& name : names.value()) {
            if (name.startsWith(QLatin1String(hostPrefix))) owners.append(name);
        }
    }
    for (const QString& owner : owners) {
        if (recolouringHost(ownerProcessName(bus_, owner))) return true;
    }
    return false;
}

void SystemDesktopTray::watchTrayWindow() {
    xcb_connection_t* connection = X11Session::connection();
    if (connection == nullptr || selection_ == XCB_ATOM_NONE) {
        trayWindow_ = XCB_WINDOW_NONE;
        return;
    }
    trayWindow_ = trayWindow(connection, selection_);
    if (trayWindow_ == XCB_WINDOW_NONE) return;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, trayWindow_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool SystemDesktopTray::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            if (client->type == manager_ && client->data.data32[1] == selection_) scheduleRecheck();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
            if (trayWindow_ != XCB_WINDOW_NONE && destroyed->window == trayWindow_)
                scheduleRecheck();
            break;
        }
        default:
            break;
    }
    // Qt follows the tray for its icon as well: the events go on.
    return false;
}

void SystemDesktopTray::settingChanged(const QString& group, const QString& key,
                                       const QDBusVariant& value) {
    if (group == QLatin1String(appearanceNamespace) && key == QLatin1String(schemeKey))
        setScheme(schemeOf(value.variant()));
}

void SystemDesktopTray::hostsChanged() {
    scheduleRecheck();
}

void SystemDesktopTray::scheduleRecheck() {
    if (recheckScheduled_) return;
    recheckScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        recheckScheduled_ = false;
        recheck();
    });
}

void SystemDesktopTray::readScheme() {
    QDBusMessage read = QDBusMessage::createMethodCall(
        QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
        QString::fromLatin1(portalSettings), QStringLiteral("Read"));
    read << QString::fromLatin1(appearanceNamespace) << QString::fromLatin1(schemeKey);
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(read), this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         if (!reply.isError()) setScheme(schemeOf(reply.value().variant()));
                         finished->deleteLater();
                     });
}

void SystemDesktopTray::recheck() {
    watchTrayWindow();
    const bool xembedTray = trayWindow_ != XCB_WINDOW_NONE;
    const QString watcherName = QString::fromLatin1(StatusNotifierItem::watcherService);
    const bool watcher = bus_.isConnected() && bus_.interface() != nullptr &&
                         bus_.interface()->isServiceRegistered(watcherName);
    if (!watcher) {
        update(false, false, xembedTray);
        return;
    }
    // The watcher is another program: its answer comes on a later turn, the loop going on.
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherName, QString::fromLatin1(StatusNotifierItem::watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(StatusNotifierItem::watcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(get, quickAnswer), this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, xembedTray](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         const bool host = !reply.isError() && reply.value().variant().toBool();
                         update(host, host && readRecolours(), xembedTray);
                         finished->deleteLater();
                     });
}

void SystemDesktopTray::update(bool statusNotifierHost, bool recolours, bool xembedTray) {
    if (statusNotifierHost == statusNotifierHost_ && xembedTray == xembedTray_ &&
        recolours == recolours_) {
        return;
    }
    statusNotifierHost_ = statusNotifierHost;
    xembedTray_ = xembedTray;
    recolours_ = recolours;
    changed.emit();
}

void SystemDesktopTray::setScheme(std::optional<TrayMark::Scheme> scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    changed.emit();
}

}  // namespace corvel
