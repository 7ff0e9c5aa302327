#include "ui/settings/PermissionsViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Log.h"
#include "ui/QtText.h"

namespace corvel {

PermissionsViewModel::PermissionsViewModel(const UiContext& context, ShowPage showPage,
                                           QObject* parent)
    : ViewModel(context, parent), showPage_(std::move(showPage)) {}

bool PermissionsViewModel::accessibilityGranted() const {
    return context().permissions.hasAccessibilityPermission.get();
}

bool PermissionsViewModel::inputMonitoringGranted() const {
    return context().permissions.hasInputMonitoringPermission.get();
}

bool PermissionsViewModel::serviceRunning() const {
    auto current = state();
    return current && current->isEventTapRunning.get();
}

QString PermissionsViewModel::accessibilityDescription() const {
    if (hasGuide() && accessibilityGranted() &&
        context().services.permissionGuide.helperInstalled())
        return text("Granted by Corvel's access helper.");
    return text("Your Mac controls this permission.");
}

bool PermissionsViewModel::hasGuide() const {
    return context().services.permissionGuide.page(context().l10n.resolvedCode()).has_value();
}

QString PermissionsViewModel::installCommand() const {
    return qstring(context().services.permissionGuide.installCommand());
}

QString PermissionsViewModel::guideText() const {
    const auto page = context().services.permissionGuide.page(context().l10n.resolvedCode());
    if (!page) return {};
    const auto read = context().services.fileSystem.readFile(*page);
    if (!read.ok()) {
        Log::line("The permissions guide could not be shown: " + read.error);
        return {};
    }
    return qstring(*read.value);
}

void PermissionsViewModel::copyInstallCommand() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(installCommand());
}

PermissionsViewModel::Answers PermissionsViewModel::answers() const {
    return {accessibilityGranted(), inputMonitoringGranted(), serviceRunning()};
}

QString PermissionsViewModel::checkFeedback() const {
    return unchangedAnswers_ ? text("Nothing has changed yet.") : QString();
}

void PermissionsViewModel::stateDidChange() {
    // An answer that moved is feedback enough: the cards show it.
    if (unchangedAnswers_ && *unchangedAnswers_ != answers()) unchangedAnswers_.reset();
}

void PermissionsViewModel::appeared() {
    unchangedAnswers_.reset();
    context().permissions.checkPermissions();
    notifyChanges();
}

void PermissionsViewModel::checkAgain() {
    const Answers before = answers();
    context().permissions.checkPermissions();
    if (answers() == before) {
        unchangedAnswers_ = before;
    } else {
        unchangedAnswers_.reset();
    }
    notifyChanges();
}

void PermissionsViewModel::openAccessibilitySettings() {
    if (hasGuide()) {
        Q_EMIT guideRequested();
        return;
    }
    context().permissions.openAccessibilitySettings();
}

void PermissionsViewModel::openInputMonitoringSettings() {
    if (hasGuide()) {
        Q_EMIT guideRequested();
        return;
    }
    context().permissions.openInputMonitoringSettings();
}

void PermissionsViewModel::tryScrolling() {
    if (showPage_) showPage_(SettingsTab::scrolling);
}

}  // namespace corvel
