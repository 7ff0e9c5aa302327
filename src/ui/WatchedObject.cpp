// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WatchedObject.h"

#include <QMetaProperty>

namespace corvel {

void WatchedObject::notifyChanges() {
    const QMetaObject* meta = metaObject();
    bool any = false;
    for (int index = QObject::staticMetaObject.propertyCount(); index < meta->propertyCount();
         ++index) {
        const QMetaProperty property = meta->property(index);
        if (!property.hasNotifySignal()) continue;
        if (!watched(property)) {
            // What the next watcher sees is read when it starts watching.
            seen_.erase(index);
            continue;
        }
        QVariant value = property.read(this);
        const auto seen = seen_.find(index);
        // A watcher whose start went unreported (a signal spy) hears of the first change.
        if (seen != seen_.end() && seen->second == value) continue;
        seen_.insert_or_assign(index, std::move(value));
        property.notifySignal().invoke(this, Qt::DirectConnection);
        any = true;
    }
    if (any) Q_EMIT changed();
}

bool WatchedObject::watched(const QMetaProperty& property) const {
    return isSignalConnected(property.notifySignal()) ||
           isSignalConnected(QMetaMethod::fromSignal(&WatchedObject::changed));
}

void WatchedObject::connectNotify(const QMetaMethod& signal) {
    const QMetaObject* meta = metaObject();
    const bool everything = signal == QMetaMethod::fromSignal(&WatchedObject::changed);
    for (int index = QObject::staticMetaObject.propertyCount(); index < meta->propertyCount();
         ++index) {
        const QMetaProperty property = meta->property(index);
        if (!property.hasNotifySignal()) continue;
        if (!everything && property.notifySignal() != signal) continue;
        if (!seen_.contains(index)) seen_.emplace(index, property.read(this));
    }
}

}  // namespace corvel
