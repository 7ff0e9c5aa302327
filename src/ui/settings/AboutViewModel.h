#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "platform/BundleInfo.h"
#include "ui/ViewModel.h"

namespace corvel {

// The About page: the running program's version and build, and its three web links.
class AboutViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)

  public:
    static constexpr std::string_view fallbackVersion = "1.0";
    static constexpr std::string_view fallbackBuild = "1";

    explicit AboutViewModel(const UiContext& context, QObject* parent = nullptr);

    // "Version %@ · Build %@" in the current language.
    QString versionLine() const;

    // The page is shown: the version and build are read again.
    Q_INVOKABLE void appeared();
    // Open in the default web browser; the window stays open.
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openSourceCode();
    Q_INVOKABLE void openIssueTracker();

  Q_SIGNALS:
    void versionLineChanged();

  private:
    void readBundle();
    void open(BundleInfo::Link link);

    QString version_;
    QString build_;
};

}  // namespace corvel
