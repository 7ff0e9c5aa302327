// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ApplicationRowsModel.h"

namespace corvel {

void ApplicationRowsModel::setRows(std::vector<Row> rows) {
    replaceRows(rows_, std::move(rows));
}

int ApplicationRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ApplicationRowsModel::data(const QModelIndex& index, int role) const {
    const Row* found = rowAt(rows_, index);
    if (!found) return {};
    const Row& row = *found;
    switch (role) {
        case idRole:
            return row.id;
        case nameRole:
            return row.name;
        case iconRole:
            return row.iconSource;
        case detailRole:
            return row.detail;
        case modeRole:
            return row.modeIndex;
        case inUseRole:
            return row.inUse;
        default:
            return {};
    }
}

QHash<int, QByteArray> ApplicationRowsModel::roleNames() const {
    return {{idRole, "applicationID"}, {nameRole, "name"},      {iconRole, "iconSource"},
            {detailRole, "detail"},    {modeRole, "modeIndex"}, {inUseRole, "inUse"}};
}

}  // namespace corvel
