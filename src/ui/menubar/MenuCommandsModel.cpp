// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuCommandsModel.h"

#include <QKeySequence>
#include <QVariantMap>

#include "core/localization/AppLanguage.h"
#include "platform/Event.h"

namespace corvel {

MenuCommandsModel::MenuCommandsModel(AppLanguage& language, QObject* parent) : QObject(parent) {
    // The labels are looked up anew whenever the language changes.
    subscriptions_.push_back(
        language.choice.subscribeStored([this](const LanguageChoice&) { Q_EMIT changed(); }));
}

MenuCommandsModel::~MenuCommandsModel() = default;

void MenuCommandsModel::setDelegate(std::weak_ptr<AppDelegate> delegate) {
    delegate_ = std::move(delegate);
    Q_EMIT changed();
}

std::vector<AppDelegate::MenuCommand> MenuCommandsModel::current() const {
    if (auto delegate = delegate_.lock()) return delegate->menuCommands();
    return {};
}

QString MenuCommandsModel::keySequence(const AppDelegate::MenuCommand& command) {
    // The desktop's conventions: Command is Ctrl, Control is Meta, Option is Alt.
    QString text;
    if (command.modifierFlags & EventFlags::command) text += QStringLiteral("Ctrl+");
    if (command.modifierFlags & EventFlags::control) text += QStringLiteral("Meta+");
    if (command.modifierFlags & EventFlags::option) text += QStringLiteral("Alt+");
    if (command.modifierFlags & EventFlags::shift) text += QStringLiteral("Shift+");
    text += QString::fromStdString(command.keyEquivalent).toUpper();
    return QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

QVariantList MenuCommandsModel::commands() const {
    QVariantList list;
    for (const auto& command : current()) {
        list.append(QVariantMap{{QStringLiteral("label"), QString::fromStdString(command.label)},
                                {QStringLiteral("sequence"), keySequence(command)}});
    }
    return list;
}

void MenuCommandsModel::trigger(int index) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const auto commands = delegate->menuCommands();
    if (index < 0 || static_cast<std::size_t>(index) >= commands.size()) return;
    (delegate.get()->*commands[static_cast<std::size_t>(index)].action)();
}

}  // namespace corvel
