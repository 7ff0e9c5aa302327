// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace corvel::test {

// Records every warning Qt prints (QML warnings and binding errors among them) while it lives.
class QmlWarningCapture {
  public:
    QmlWarningCapture();
    ~QmlWarningCapture();
    QmlWarningCapture(const QmlWarningCapture&) = delete;
    QmlWarningCapture& operator=(const QmlWarningCapture&) = delete;

    const QStringList& warnings() const;
};

}  // namespace corvel::test
