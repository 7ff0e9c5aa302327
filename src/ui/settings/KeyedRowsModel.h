// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <QAbstractListModel>

namespace corvel {

// A list model of rows that each carry an `id`. New rows for the same ids, in the same order,
// update the changed rows in place, so a delegate keeps its focus and what the user opened in
// it; any other change replaces the rows.
class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

  protected:
    template <class Row>
    void replaceRows(std::vector<Row>& current, std::vector<Row> next) {
        const bool sameIds = std::equal(next.begin(), next.end(), current.begin(), current.end(),
                                        [](const Row& a, const Row& b) { return a.id == b.id; });
        if (!sameIds) {
            beginResetModel();
            current = std::move(next);
            endResetModel();
            return;
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (next[i] == current[i]) continue;
            current[i] = std::move(next[i]);
            const QModelIndex changed = index(static_cast<int>(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }

    // The row an index names, or null outside the list.
    template <class Row>
    static const Row* rowAt(const std::vector<Row>& rows, const QModelIndex& index) {
        if (!index.isValid() || index.row() < 0 ||
            static_cast<std::size_t>(index.row()) >= rows.size())
            return nullptr;
        return &rows[static_cast<std::size_t>(index.row())];
    }
};

}  // namespace corvel
