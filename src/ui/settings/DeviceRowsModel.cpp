// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DeviceRowsModel.h"

namespace corvel {

void DeviceRowsModel::setRows(std::vector<Row> rows) {
    replaceRows(rows_, std::move(rows));
}

int DeviceRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DeviceRowsModel::data(const QModelIndex& index, int role) const {
    const Row* found = rowAt(rows_, index);
    if (!found) return {};
    const Row& row = *found;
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
