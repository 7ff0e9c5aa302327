// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/AboutViewModel.h"

#include "ui/QtText.h"

namespace corvel {

AboutViewModel::AboutViewModel(const UiContext& context, QObject* parent)
    : ViewModel(context, parent) {
    readBundle();
}

QString AboutViewModel::versionLine() const {
    return qstring(context().l10n.format("Version %@ · Build %@",
                                         {version_.toStdString(), build_.toStdString()}));
}

void AboutViewModel::appeared() {
    readBundle();
    notifyChanges();
}

void AboutViewModel::readBundle() {
    const BundleInfo& bundle = context().services.bundle;
    version_ = qstring(
        bundle.infoString(BundleInfo::shortVersionKey).value_or(std::string(fallbackVersion)));
    build_ =
        qstring(bundle.infoString(BundleInfo::versionKey).value_or(std::string(fallbackBuild)));
}

void AboutViewModel::openWebsite() {
    open(BundleInfo::Link::website);
}

void AboutViewModel::openSourceCode() {
    open(BundleInfo::Link::sourceCode);
}

void AboutViewModel::openIssueTracker() {
    open(BundleInfo::Link::issueTracker);
}

bool AboutViewModel::hasLink(BundleInfo::Link link) const {
    return !context().services.bundle.link(link).empty();
}

void AboutViewModel::open(BundleInfo::Link link) {
    // A build configured without the address has nothing to open.
    const std::string address = context().services.bundle.link(link);
    if (!address.empty()) context().services.workspace.openLocation(address);
}

}  // namespace corvel
