// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include <QtQml/qqmlregistration.h>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>

namespace corvel {

// A QObject whose properties notify only when their own value changed. Its getters compute
// from the state they adapt; after every change of that state the owner calls notifyChanges(),
// which reads each property someone watches and emits the notify signal of those whose value
// differs from what their watchers last saw. A property nobody watches is not read.
class WatchedObject : public QObject {
    Q_OBJECT
    // Known to QML (and its linter) as a base, never made there.
    QML_ANONYMOUS

  public:
    using QObject::QObject;

    void notifyChanges();

  Q_SIGNALS:
    // After a round of notifyChanges() in which any property changed, once their own signals
    // went out.
    void changed();

  protected:
    // A watcher that starts now reads the value it will be compared with.
    void connectNotify(const QMetaMethod& signal) override;

  private:
    bool watched(const QMetaProperty& property) const;

    // By property index: the value the watchers saw last.
    std::map<int, QVariant> seen_;
};

}  // namespace corvel
