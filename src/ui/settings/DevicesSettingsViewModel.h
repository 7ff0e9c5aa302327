// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "ui/ViewModel.h"
#include "ui/settings/DeviceRowsModel.h"

namespace corvel {

// The Devices page: shared or per-mouse profiles, and one card per listed mouse with its
// profile state and the button that makes it the mouse the other pages edit.
class DevicesSettingsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(
        bool sharedProfile READ sharedProfile WRITE setSharedProfile NOTIFY sharedProfileChanged)
    Q_PROPERTY(bool hasDevices READ hasDevices NOTIFY hasDevicesChanged)
    Q_PROPERTY(corvel::DeviceRowsModel* devices READ devices CONSTANT)
    // What the empty list says: the setup problem that keeps mice away, else the mouse's power.
    Q_PROPERTY(QString emptyAdvice READ emptyAdvice NOTIFY emptyAdviceChanged)

  public:
    explicit DevicesSettingsViewModel(const UiContext& context, QObject* parent = nullptr);

    bool sharedProfile() const;
    void setSharedProfile(bool shared);
    bool hasDevices() const { return devices_.rowCount() > 0; }
    DeviceRowsModel* devices() { return &devices_; }
    const DeviceRowsModel& rows() const { return devices_; }
    QString emptyAdvice() const;

    // Makes the mouse the one whose profile the pages show and edit (saved at once).
    Q_INVOKABLE void useProfile(const QString& deviceID);

    // "0x%04X": upper-case hexadecimal, at least four digits.
    static std::string hexID(std::int64_t value);

  Q_SIGNALS:
    void sharedProfileChanged();
    void hasDevicesChanged();
    void emptyAdviceChanged();

  protected:
    void stateDidChange() override;

  private:
    void rebuildRows();

    DeviceRowsModel devices_;
};

}  // namespace corvel
