// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "ui/settings/KeyedRowsModel.h"

namespace corvel {

// The cards of the Devices page, one row per listed mouse in list order. A change that keeps
// the same mice updates the rows in place, so a card keeps what the user opened on it; a mouse
// plugged in or out replaces the rows.
class DeviceRowsModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Devices page")

  public:
    struct Row {
        QString id;
        QString name;
        QString subtitle;  // the transport and " · Apple device" or " · Connected"
        QString chipText;  // "Shared profile", "Selected profile" or "Available"
        bool chipActive = false;
        QString profileNote;  // "Custom settings saved" or "No separate profile saved"
        bool showsButton = false;
        QString buttonText;  // "Selected" or "Use this profile"
        bool buttonEnabled = false;
        QString details;     // "Vendor 0x… · Product 0x…"
        bool inUse = false;  // the mouse used last, where the platform tells

        bool operator==(const Row&) const = default;
    };

    enum Role {
        idRole = Qt::UserRole + 1,
        nameRole,
        subtitleRole,
        chipTextRole,
        chipActiveRole,
        profileNoteRole,
        showsButtonRole,
        buttonTextRole,
        buttonEnabledRole,
        detailsRole,
        inUseRole,
    };

    using KeyedRowsModel::KeyedRowsModel;

    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

  private:
    std::vector<Row> rows_;
};

}  // namespace corvel
