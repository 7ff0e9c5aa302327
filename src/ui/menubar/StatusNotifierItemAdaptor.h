// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QTimer>

#include "ui/menubar/StatusNotifierItem.h"
#include "ui/menubar/TrayDBusTypes.h"

namespace corvel {

// The interface itself. Its properties are read from the item; a change says which group to
// read again (NewIcon, NewToolTip), as hosts do not follow PropertiesChanged.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<corvel::TrayImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ none)
    Q_PROPERTY(QList<corvel::TrayImage> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ none)
    Q_PROPERTY(QList<corvel::TrayImage> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ none)
    Q_PROPERTY(corvel::TrayToolTip ToolTip READ toolTip)

  public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem& item)
        : QDBusAbstractAdaptor(&item), item_(item) {
        // Signals are not relayed by matching names: the item's differ from the protocol's
        // (iconChanged, NewIcon), so the two connections below translate them.
        setAutoRelaySignals(false);
        connect(&item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
        connect(&item, &StatusNotifierItem::toolTipChanged, this,
                &StatusNotifierItemAdaptor::NewToolTip);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("corvel"); }
    QString title() const { return QStringLiteral("Corvel"); }
    QString status() const { return QStringLiteral("Active"); }
    // 0 names no window for the item.
    int windowId() const { return 0; }
    QString iconThemePath() const { return {}; }
    QDBusObjectPath menu() const { return item_.menu(); }
    // Tells the host to call Activate on a click instead of opening the menu.
    bool itemIsMenu() const { return false; }
    QString iconName() const { return item_.iconName(); }
    TrayImageList iconPixmap() const { return item_.iconPixmaps(); }
    // Shared by the three name properties without content; an empty name means no such icon.
    QString none() const { return {}; }
    TrayImageList noPixmaps() const { return {}; }
    TrayToolTip toolTip() const { return item_.toolTip(); }

  public Q_SLOTS:
    // Each runs after the host has its answer: what it opens may take a moment.
    void Activate(int x, int y) {
        // The coordinates are captured by value, as the bus call is over when this runs.
        later([this, x, y] { Q_EMIT item_.activated({x, y}); });
    }
    void SecondaryActivate(int x, int y) {
        later([this, x, y] { Q_EMIT item_.secondaryActivated({x, y}); });
    }
    void ContextMenu(int x, int y) {
        later([this, x, y] { Q_EMIT item_.contextMenuRequested({x, y}); });
    }
    // Accepted so that a host's call gets a normal reply; scrolling changes nothing.
    void Scroll(int /*delta*/, const QString& /*orientation*/) {}
    void ProvideXdgActivationToken(const QString& token) {
        // Emitted within the call, not through later(): a token sent ahead of Activate is thus
        // delivered before the activation, which waits a turn.
        Q_EMIT item_.activationTokenProvided(token);
    }

  Q_SIGNALS:
    // An adaptor's signals go out on the bus under its interface, so their names and arguments
    // belong to the protocol and cannot be renamed freely.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    template <class F>
    void later(F run) {
        // With the item as context, the call is dropped if the item is deleted first. The adaptor
        // captured in `run` is the item's child and lives as long.
        QTimer::singleShot(0, &item_, std::move(run));
    }

    // Valid throughout, since the item is this adaptor's parent.
    StatusNotifierItem& item_;
};

}  // namespace corvel
