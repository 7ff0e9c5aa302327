// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/PermissionsViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/permissions/SetupReportText.h"
#include "platform/Log.h"
#include "ui/QtText.h"
#include "ui/settings/GuideDocument.h"
#include "ui/theme/FontTable.h"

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

QString PermissionsViewModel::serviceStatus() const {
    QString status = runtimeStatus();
    if (isEnabled() && !serviceRunning()) {
        const std::string problem = SetupReportText::firstProblem(report(), context().l10n);
        if (!problem.empty()) status += QStringLiteral(" — ") + qstring(problem);
    }
    return status;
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
    const SetupReport& found = report();
    if (const SetupCheckResult* failed = found.firstFailed();
        failed && failed->fix && !failed->fix->command.empty())
        return qstring(failed->fix->command);
    // Where the platform checks the setup and nothing is to mend, the check itself is what to
    // run: it also tells what a step without a command means.
    if (!found.checks.empty()) return QStringLiteral("corvel --check");
    return qstring(context().services.permissionGuide.installCommand());
}

const SetupReport& PermissionsViewModel::report() const {
    return context().permissions.setupReport.get();
}

namespace {

const char* statusSymbol(SetupStatus status) {
    switch (status) {
        case SetupStatus::passed:
            return "checkmark.circle.fill";
        case SetupStatus::warning:
            return "info.circle";
        case SetupStatus::failed:
            return "lock.circle";
        case SetupStatus::unchecked:
            break;
    }
    return "circle";
}

}  // namespace

QVariantList PermissionsViewModel::checkRows(std::initializer_list<SetupCheckKind> kinds) const {
    const L10n& l10n = context().l10n;
    QVariantList rows;
    for (const SetupCheckKind kind : kinds) {
        const SetupCheckResult* check = report().find(kind);
        if (check == nullptr) continue;
        QStringList details;
        for (const UserMessage& detail : check->details)
            details.append(qstring(l10n.message(detail)));
        const bool mend = check->fix && check->status != SetupStatus::passed;
        rows.append(QVariantMap{
            {QStringLiteral("kind"), qstring(std::string(rawValue(kind)))},
            {QStringLiteral("title"), text(SetupReportText::titleKey(kind))},
            {QStringLiteral("status"), qstring(std::string(rawValue(check->status)))},
            {QStringLiteral("symbol"), QString::fromLatin1(statusSymbol(check->status))},
            {QStringLiteral("summary"), qstring(l10n.message(check->summary))},
            {QStringLiteral("details"), details},
            {QStringLiteral("fixText"), mend ? qstring(l10n.message(check->fix->text)) : QString()},
            {QStringLiteral("command"), mend ? qstring(check->fix->command) : QString()}});
    }
    return rows;
}

QVariantList PermissionsViewModel::accessChecks() const {
    return checkRows({SetupCheckKind::broker, SetupCheckKind::access, SetupCheckKind::uinput,
                      SetupCheckKind::mice});
}

QVariantList PermissionsViewModel::desktopChecks() const {
    return checkRows({SetupCheckKind::desktop});
}

bool PermissionsViewModel::checking() const {
    return context().permissions.checkingSetup.get();
}

QString PermissionsViewModel::guideSection() const {
    const SetupCheckResult* failed = report().firstFailed();
    return failed ? qstring(std::string(rawValue(failed->kind))) : QString();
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

QVariantList PermissionsViewModel::guideBlocks() const {
    return GuideDocument::blocks(guideText(), qstring(std::string(FontTable::monospaced)));
}

QString PermissionsViewModel::guideProblem() const {
    std::string problem = SetupReportText::firstProblem(report(), context().l10n);
    // A step to take rather than a command to run is said with the problem.
    if (const SetupCheckResult* failed = report().firstFailed();
        failed && failed->fix && failed->fix->command.empty())
        problem += ' ' + context().l10n.message(failed->fix->text);
    return qstring(problem);
}

void PermissionsViewModel::copyInstallCommand() const {
    copyCommand(installCommand());
}

void PermissionsViewModel::copyCommand(const QString& command) const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(command);
}

PermissionsViewModel::Answers PermissionsViewModel::answers() const {
    return {accessibilityGranted(), inputMonitoringGranted(), serviceRunning()};
}

QString PermissionsViewModel::checkFeedback() const {
    if (reportBefore_) {
        if (!reportAfter_) return text("Checking…");
        return qstring(SetupReportText::changes(*reportBefore_, *reportAfter_, context().l10n));
    }
    return unchangedAnswers_ ? text("Nothing has changed yet.") : QString();
}

void PermissionsViewModel::stateDidChange() {
    // An answer that moved is feedback enough: the cards show it.
    if (unchangedAnswers_ && *unchangedAnswers_ != answers()) unchangedAnswers_.reset();
    if (reportBefore_ && !reportAfter_ && !checking()) reportAfter_ = report();
    // A later report than the one told about speaks for itself in the rows.
    if (reportAfter_ && !(*reportAfter_ == report())) {
        reportBefore_.reset();
        reportAfter_.reset();
    }
}

void PermissionsViewModel::appeared() {
    unchangedAnswers_.reset();
    reportBefore_.reset();
    reportAfter_.reset();
    context().permissions.checkPermissions();
    context().permissions.checkSetup();
    notifyChanges();
}

void PermissionsViewModel::checkAgain() {
    // Where the platform checks the setup, the check tells what changed, once it has answered.
    if (!report().checks.empty() || checking()) {
        unchangedAnswers_.reset();
        reportBefore_ = report();
        reportAfter_.reset();
        context().permissions.checkPermissions();
        context().permissions.checkSetup();
        stateDidChange();
        notifyChanges();
        return;
    }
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
