// SPDX-License-Identifier: GPL-3.0-or-later
#include "QmlWarningCapture.h"

#include <QtGlobal>

namespace corvel::test {
namespace {

QStringList captured;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) captured << message;
    if (previous) previous(type, context, message);
}

}  // namespace

QmlWarningCapture::QmlWarningCapture() {
    captured.clear();
    previous = qInstallMessageHandler(record);
}

QmlWarningCapture::~QmlWarningCapture() {
    qInstallMessageHandler(previous);
}

const QStringList& QmlWarningCapture::warnings() const {
    return captured;
}

}  // namespace corvel::test
