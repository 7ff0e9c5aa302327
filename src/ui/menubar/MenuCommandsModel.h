// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/AppDelegate.h"
#include "platform/Signal.h"

namespace corvel {

class AppLanguage;

// The application's menu commands ("Settings", "Open quick controls") as keyboard shortcuts of
// the program's windows: their labels in the current language and their key sequences, the
// Command key of the commands being Ctrl here. Triggering one runs the delegate's action.
class MenuCommandsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the status item")
    Q_PROPERTY(QVariantList commands READ commands NOTIFY changed)

  public:
    explicit MenuCommandsModel(AppLanguage& language, QObject* parent = nullptr);
    ~MenuCommandsModel() override;

    // The delegate whose commands these are; none: no commands.
    void setDelegate(std::weak_ptr<AppDelegate> delegate);

    // Each command's label and its key sequence in Qt's portable text ("Ctrl+Shift+M").
    QVariantList commands() const;
    Q_INVOKABLE void trigger(int index);

    static QString keySequence(const AppDelegate::MenuCommand& command);

  Q_SIGNALS:
    void changed();

  private:
    std::vector<AppDelegate::MenuCommand> current() const;

    std::weak_ptr<AppDelegate> delegate_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace corvel
