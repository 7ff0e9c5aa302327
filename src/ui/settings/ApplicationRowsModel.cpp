// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ApplicationRowsModel.h"

#include <algorithm>

namespace corvel {

void ApplicationRowsModel::setRows(std::vector<Row> rows) {
    const bool same = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                 [](const Row& a, const Row& b) { return a.id == b.id; });
    if (!same) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

int ApplicationRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ApplicationRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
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
