// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/permissions/SetupReportText.h"

#include <nlohmann/json.hpp>

namespace corvel {
namespace {

// Titles joined by commas, in the current language.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

std::vector<std::string> stillFailing(const SetupReport& report, const L10n& l10n) {
    std::vector<std::string> titles;
    for (const auto& check : report.checks) {
        if (check.status == SetupStatus::failed)
            titles.push_back(l10n.text(SetupReportText::titleKey(check.kind)));
    }
    return titles;
}

// "now passes", ...: what a check became.
std::string_view becameKey(SetupStatus status) {
    switch (status) {
        case SetupStatus::passed:
            return "%@ now passes";
        case SetupStatus::warning:
            return "%@ now warns";
        case SetupStatus::failed:
            return "%@ now fails";
        case SetupStatus::unchecked:
            break;
    }
    return "%@ can no longer be checked";
}

}  // namespace

std::string_view SetupReportText::titleKey(SetupCheckKind kind) {
    switch (kind) {
        case SetupCheckKind::broker:
            return "Access broker";
        case SetupCheckKind::access:
            return "Access for this session";
        case SetupCheckKind::uinput:
            return "Virtual devices";
        case SetupCheckKind::mice:
            return "Mice";
        case SetupCheckKind::desktop:
            break;
    }
    return "Desktop";
}

std::string_view SetupReportText::statusKey(SetupStatus status) {
    switch (status) {
        case SetupStatus::passed:
            return "OK";
        case SetupStatus::warning:
            return "Warning";
        case SetupStatus::failed:
            return "Failed";
        case SetupStatus::unchecked:
            break;
    }
    return "Not checked";
}

std::string SetupReportText::fixLine(const SetupCheckResult& check, const L10n& l10n) {
    if (!check.fix) return {};
    std::string line = l10n.message(check.fix->text);
    if (!check.fix->command.empty()) line += (line.empty() ? "" : " ") + check.fix->command;
    return line;
}

std::string SetupReportText::plain(const SetupReport& report, const L10n& l10n) {
    std::string out;
    for (const auto& check : report.checks) {
        out += l10n.format("%1$@: %2$@. %3$@",
                           {l10n.text(titleKey(check.kind)), l10n.text(statusKey(check.status)),
                            l10n.message(check.summary)});
        out += '\n';
        if (check.status == SetupStatus::failed || check.status == SetupStatus::warning) {
            if (const std::string fix = fixLine(check, l10n); !fix.empty())
                out += "    " + fix + '\n';
        }
    }
    int failed = 0;
    for (const auto& check : report.checks)
        failed += check.status == SetupStatus::failed ? 1 : 0;
    if (failed == 0) {
        out += l10n.text("Nothing stands in the way.");
    } else if (failed == 1) {
        out += l10n.text("1 problem stands in the way.");
    } else {
        out += l10n.format("%d problems stand in the way.", {failed});
    }
    return out + '\n';
}

nlohmann::ordered_json SetupReportText::json(const SetupReport& report) {
    auto checks = nlohmann::ordered_json::array();
    for (const auto& check : report.checks) {
        nlohmann::ordered_json entry{{"check", std::string(rawValue(check.kind))},
                                     {"status", std::string(rawValue(check.status))},
                                     {"summary", check.summary.english()}};
        auto details = nlohmann::ordered_json::array();
        for (const auto& detail : check.details)
            details.push_back(detail.english());
        entry["details"] = std::move(details);
        if (check.fix) {
            entry["fix"] = {{"text", check.fix->text.english()}, {"command", check.fix->command}};
        } else {
            entry["fix"] = nullptr;
        }
        checks.push_back(std::move(entry));
    }
    return nlohmann::ordered_json{{"passed", !report.failed()}, {"checks", std::move(checks)}};
}

std::string SetupReportText::firstProblem(const SetupReport& report, const L10n& l10n) {
    const SetupCheckResult* failed = report.firstFailed();
    if (failed == nullptr) return {};
    return l10n.format("%1$@: %2$@",
                       {l10n.text(titleKey(failed->kind)), l10n.message(failed->summary)});
}

std::string SetupReportText::changes(const SetupReport& before, const SetupReport& after,
                                     const L10n& l10n) {
    if (before.checks.empty() && after.checks.empty()) return {};
    std::vector<std::string> changed;
    for (const auto& check : after.checks) {
        const SetupCheckResult* was = before.find(check.kind);
        if (was != nullptr && was->status == check.status) continue;
        changed.push_back(l10n.format(becameKey(check.status), {l10n.text(titleKey(check.kind))}));
    }
    const auto failing = stillFailing(after, l10n);
    if (changed.empty()) {
        if (failing.empty())
            return l10n.text("Nothing has changed, and nothing stands in the way.");
        return l10n.format("Nothing has changed. Still in the way: %@.", {joined(failing)});
    }
    if (failing.empty()) {
        return l10n.format("%@. Nothing stands in the way now.", {joined(changed)});
    }
    return l10n.format("%1$@. Still in the way: %2$@.", {joined(changed), joined(failing)});
}

}  // namespace corvel
