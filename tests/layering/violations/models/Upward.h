#pragma once

#include "core/persistence/PersistenceManager.h"
#include <QObject>
