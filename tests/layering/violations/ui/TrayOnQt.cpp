// SPDX-License-Identifier: GPL-3.0-or-later
#include <QObject>
#include "app/StatusBarControlling.h"
#include "backends/qt/QtRunLoop.h"
#include "ui/ViewModel.h"
