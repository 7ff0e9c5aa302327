#include <QObject>
#include "app/StatusBarControlling.h"
#include "platform/qt/QtRunLoop.h"
#include "ui/ViewModel.h"
