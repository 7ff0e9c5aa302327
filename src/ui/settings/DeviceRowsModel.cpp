// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DeviceRowsModel.h"

#include <algorithm>

namespace corvel {

void DeviceRowsModel::setRows(std::vector<Row> rows) {
    const bool sameMice = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                     [](const Row& a, const Row& b) { return a.id == b.id; });
    if (!sameMice) {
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

int DeviceRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DeviceRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case idRole:
            return row.id;
        case nameRole:
            return row.name;
        case subtitleRole:
            return row.subtitle;
        case chipTextRole:
            return row.chipText;
        case chipActiveRole:
            return row.chipActive;
        case profileNoteRole:
            return row.profileNote;
        case showsButtonRole:
            return row.showsButton;
        case buttonTextRole:
            return row.buttonText;
        case buttonEnabledRole:
            return row.buttonEnabled;
        case detailsRole:
            return row.details;
        case inUseRole:
            return row.inUse;
        default:
            return {};
    }
}

QHash<int, QByteArray> DeviceRowsModel::roleNames() const {
    return {{idRole, "deviceID"},
            {nameRole, "name"},
            {subtitleRole, "subtitle"},
            {chipTextRole, "chipText"},
            {chipActiveRole, "chipActive"},
            {profileNoteRole, "profileNote"},
            {showsButtonRole, "showsButton"},
            {buttonTextRole, "buttonText"},
            {buttonEnabledRole, "buttonEnabled"},
            {detailsRole, "details"},
            {inUseRole, "inUse"}};
}

}  // namespace corvel
