// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "ui/settings/KeyedRowsModel.h"

namespace corvel {

// The rules of the Applications page, one row per application in the order they were added. A
// change that keeps the same applications updates the rows in place, so a row keeps the focus
// it has; a rule added or removed replaces the rows.
class ApplicationRowsModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Applications page")

  public:
    struct Row {
        QString id;
        QString name;
        QString iconSource;  // an image the page can load, or empty for the generic symbol
        QString detail;      // what the rule does there, in a line
        int modeIndex = 0;   // 0 Off, 1 Own settings
        bool inUse = false;  // the application in force now

        bool operator==(const Row&) const = default;
    };

    enum Role { idRole = Qt::UserRole + 1, nameRole, iconRole, detailRole, modeRole, inUseRole };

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
