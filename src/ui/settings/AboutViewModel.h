// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "platform/BundleInfo.h"
#include "ui/ViewModel.h"

namespace corvel {

// The About page: the running program's version and build, and its three web links, each shown
// only when the build has its address.
class AboutViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
    Q_PROPERTY(bool hasWebsite READ hasWebsite NOTIFY hasWebsiteChanged)
    Q_PROPERTY(bool hasSourceCode READ hasSourceCode NOTIFY hasSourceCodeChanged)
    Q_PROPERTY(bool hasIssueTracker READ hasIssueTracker NOTIFY hasIssueTrackerChanged)

  public:
    static constexpr std::string_view fallbackVersion = "1.0";
    static constexpr std::string_view fallbackBuild = "1";

    explicit AboutViewModel(const UiContext& context, QObject* parent = nullptr);

    // "Version %@ · Build %@" in the current language.
    QString versionLine() const;
    bool hasWebsite() const { return hasLink(BundleInfo::Link::website); }
    bool hasSourceCode() const { return hasLink(BundleInfo::Link::sourceCode); }
    bool hasIssueTracker() const { return hasLink(BundleInfo::Link::issueTracker); }

    // The page is shown: the version and build are read again.
    Q_INVOKABLE void appeared();
    // Open in the default web browser; the window stays open.
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openSourceCode();
    Q_INVOKABLE void openIssueTracker();

  Q_SIGNALS:
    void versionLineChanged();
    void hasWebsiteChanged();
    void hasSourceCodeChanged();
    void hasIssueTrackerChanged();

  private:
    void readBundle();
    bool hasLink(BundleInfo::Link link) const;
    void open(BundleInfo::Link link);

    QString version_;
    QString build_;
};

}  // namespace corvel
