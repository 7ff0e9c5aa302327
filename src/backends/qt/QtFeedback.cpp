// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtFeedback.h"

#include <QApplication>

namespace corvel {

void QtFeedback::performHaptic(HapticPattern /*pattern*/, HapticTiming /*timing*/) {}

void QtFeedback::beep() {
    QApplication::beep();
}

}  // namespace corvel
