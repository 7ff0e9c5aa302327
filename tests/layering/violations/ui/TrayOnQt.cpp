#include <QObject>
#include "app/StatusBarControlling.h"
#include "backends/qt/QtRunLoop.h"
#include "ui/ViewModel.h"
